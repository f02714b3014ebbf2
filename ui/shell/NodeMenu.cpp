#include "ui/shell/NodeMenu.h"

#include "core/utils/Errors.h"
#include "core/providers/WindowProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/logs/OpenLogs.h"
#include "ui/shell/SidechainSubWindows.h"

#include <QAction>
#include <QFileInfo>

namespace NodeMenu {

namespace {

QCoro::Task<void> openWindow(VeskWindow window) {
    const QString title = window.title;
    const auto opened = co_await locator().get<WindowProvider>()->open(std::move(window));
    if (!opened) throw StateError(("Could not open the " + title + " window").toStdString());
}

QAction *item(const QString &label, QObject *parent, const Run &run, std::function<QCoro::Task<void>()> work) {
    auto *action = new QAction(label, parent);
    QObject::connect(action, &QAction::triggered, action, [run, work = std::move(work), label] {
        if (run)
            run(work);
        else
            detach(work(), label);
    });
    return action;
}

} // namespace

QCoro::Task<void> openDebugWindow() { return openWindow(SidechainSubWindows::debug); }

QCoro::Task<void> openLogsWindow() { return openWindow(SidechainSubWindows::logs); }

QList<QAction *> items(QObject *parent, Run run) {
    auto *debug = item(QStringLiteral("Debug Window"), parent, run, [] { return openDebugWindow(); });
    auto *logs = item(QStringLiteral("View Logs"), parent, run, [] { return openLogsWindow(); });
    logs->setEnabled(QFileInfo(locator().get<WindowProvider>()->logFile()).isFile());
    auto *folder = item(openLogsLabel(), parent, run, [] { return openLogs(); });
    return {debug, logs, folder};
}

} // namespace NodeMenu
