#pragma once

#include <qcoro/qcorotask.h>

// The work of the home page's "This Node" commands (see ShellCommands): the
// debug window, the log window and whether the log file is there.
namespace NodeMenu {

// Opens the debug window, the log window, through the window provider; a
// window that did not open is a failure.
QCoro::Task<void> openDebugWindow();
QCoro::Task<void> openLogsWindow();

// Whether the application's log file exists now ("View Logs" in the menu
// follows it). Throws when no window provider is registered.
bool logFileExists();

} // namespace NodeMenu
