/*
 * Opens the node's debug and log windows through the window provider, turning a refused opening
 * into a StateError, and looks on disk for the log file.
 */
#include "ui/shell/NodeMenu.h"

#include "core/providers/windows/WindowProvider.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "ui/shell/SidechainSubWindows.h"

#include <QFileInfo>

namespace NodeMenu {

namespace {

QCoro::Task<void> openWindow(VeskWindow window) {
    // Copied first, because the window is moved away before the error text needs its title.
    const QString title = window.title;
    const auto opened = co_await locator().get<WindowProvider>()->open(std::move(window));
    if (!opened) throw StateError(("Could not open the " + title + " window").toStdString());
}

} // namespace

QCoro::Task<void> openDebugWindow() { return openWindow(SidechainSubWindows::debug); }

QCoro::Task<void> openLogsWindow() { return openWindow(SidechainSubWindows::logs); }

bool logFileExists() { return QFileInfo(locator().get<WindowProvider>()->logFile()).isFile(); }

} // namespace NodeMenu
