/*
 * Asks for one existing file, from the dialog seam's answer or an awaited file dialog, and returns
 * its cleaned path with forward slashes, or no value when nothing was picked.
 */
#include "ui/widgets/inputs/FilePicker.h"

#include "core/utils/SignalOrDestroyed.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

QCoro::Task<std::optional<QString>> pickFilePath(QWidget *parent, const QString &dialogTitle,
                                                 const QString &initialDirectory) {
    if (const std::optional<QVariant> answer = VeskDialogSeam::take(QStringLiteral("file"), dialogTitle)) {
        if (!answer->isValid() || answer->toString().isEmpty()) co_return std::nullopt;
        co_return QDir::cleanPath(answer->toString());
    }
    QPointer<QFileDialog> dialog = new QFileDialog(parent, dialogTitle, initialDirectory);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->open();
    const std::optional<int> result = co_await signalOrDestroyed(dialog.data(), &QDialog::finished);
    // The dialog can be destroyed during the wait; the QPointer is then null and nothing may be
    // read from it.
    if (!result || !dialog) co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    // The selection is copied out first, and the dialog is released whether it was accepted or
    // cancelled.
    dialog->deleteLater();
    if (*result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
    co_return QDir::cleanPath(chosen.first());
}
