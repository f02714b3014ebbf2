#pragma once

#include <QColor>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;
class SidechainModule;

// A sub-window of the program (the log viewer, the debug window): what it
// shows for its JSON window argument, in its own frame.
namespace SidechainSubWindow {

inline constexpr const char *kNoWindowType = "no window type provided, the programmers messed up";

// The shared start-up for the argument (which reuses what the main window
// set up), then the root view: the page the argument's "window_type" names
// in a frame titled "<window_title> | <chain>". Never throws: any failure
// (no JSON object, a missing "window_title", "application_dir" or
// "log_file") answers the start-up error screen for this window alone.
QCoro::Task<QWidget *> runMultiWindow(std::shared_ptr<SidechainModule> module, QString argument);

// The root view of a sub-window: the look with that accent around
// VeskWindowScaffold(title, page).
QWidget *buildVeskWindowApp(const QString &title, QWidget *page, QColor accentColor);

} // namespace SidechainSubWindow
