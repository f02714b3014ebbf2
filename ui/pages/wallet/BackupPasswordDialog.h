#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// Asks for the password of an encrypted wallet backup in the window of
// `context`: the password (possibly empty) on "Restore" or Enter, none on
// "Cancel" or when dismissed. Tests answer it through VeskDialogSeam.
QCoro::Task<std::optional<QString>> showBackupPasswordDialog(QWidget *context, QString message);

// The dialog's content (for the gallery of pages).
QWidget *backupPasswordDialogContent(const QString &message);
