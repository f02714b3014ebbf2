#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

class QAction;
class QObject;

// The "This Node" entries of the home page's menu bar and command palette:
// the debug window, the log window and the log folder. The menu bar places
// these items; the palette runs the same actions.
namespace NodeMenu {

// Opens the debug window, the log window, through the window provider.
QCoro::Task<void> openDebugWindow();
QCoro::Task<void> openLogsWindow();

// "Debug Window"; "View Logs", enabled only when the application's log file
// exists as the menu is built; and the item that shows the log folder.
QList<QAction *> items(QObject *parent);

} // namespace NodeMenu
