#include "ui/shell/NodeMenu.h"

#include "core/providers/WindowProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/shell/SidechainSubWindows.h"

#include <QAction>
#include <QFileInfo>

namespace NodeMenu {

QCoro::Task<void> openDebugWindow() { co_await locator().get<WindowProvider>()->open(SidechainSubWindows::debug); }

QCoro::Task<void> openLogsWindow() { co_await locator().get<WindowProvider>()->open(SidechainSubWindows::logs); }

QList<QAction *> items(QObject *parent) {
    auto *debug = new QAction(QStringLiteral("Debug Window"), parent);
    QObject::connect(debug, &QAction::triggered, debug, [] { detach(openDebugWindow(), "openDebugWindow"); });
    auto *logs = new QAction(QStringLiteral("View Logs"), parent);
    logs->setEnabled(QFileInfo(locator().get<WindowProvider>()->logFile()).isFile());
    QObject::connect(logs, &QAction::triggered, logs, [] { detach(openLogsWindow(), "openLogsWindow"); });
    return {debug, logs, openLogsMenuItem(parent)};
}

} // namespace NodeMenu
