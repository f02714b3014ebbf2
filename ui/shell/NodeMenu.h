#pragma once

#include <QList>
#include <functional>

#include <qcoro/qcorotask.h>

class QAction;
class QObject;

// The "This Node" entries of the home page's menu bar and command palette:
// the debug window, the log window and the log folder. The menu bar places
// these items; the palette runs the same actions.
namespace NodeMenu {

// Opens the debug window, the log window, through the window provider; a
// window that did not open is a failure.
QCoro::Task<void> openDebugWindow();
QCoro::Task<void> openLogsWindow();

// Starts an item's work; the default logs its failure.
using Run = std::function<void(std::function<QCoro::Task<void>()>)>;

// "Debug Window"; "View Logs", enabled only when the application's log file
// exists as the menu is built; and the item that shows the log folder.
QList<QAction *> items(QObject *parent, Run run = {});

} // namespace NodeMenu
