#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QAction;
class QObject;

// "Open Logs in File Manager".
QString openLogsLabel();
// Shows the folder of the application's log file in the file manager; does
// nothing when the file is not there.
QCoro::Task<void> openLogs();
// The menu item that runs openLogs().
QAction *openLogsMenuItem(QObject *parent);
