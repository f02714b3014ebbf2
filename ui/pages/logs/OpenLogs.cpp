/*
 * Gives the menu entry its label and action; triggering it starts the openLogs() coroutine
 * detached, so the menu handler does not wait for the file manager.
 */
#include "ui/pages/logs/OpenLogs.h"

#include "core/providers/windows/WindowProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"

#include <QAction>

QString openLogsLabel() { return QStringLiteral("Open Logs in ") + fileManagerName(); }

QCoro::Task<void> openLogs() {
    const QString file = locator().get<WindowProvider>()->logFile();
    co_await openFile(file);
}

QAction *openLogsMenuItem(QObject *parent) {
    auto *action = new QAction(openLogsLabel(), parent);
    // The action is also the context object, so the connection ends with it.
    QObject::connect(action, &QAction::triggered, action, [] { detach(openLogs(), "openLogs"); });
    return action;
}
