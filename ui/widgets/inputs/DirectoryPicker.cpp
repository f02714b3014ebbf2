/*
 * Asks for a folder, taking an answer from the dialog seam if there is one and otherwise awaiting
 * a file dialog in a coroutine. Both ways end in the same normalisation, and an empty answer, a
 * cancel or a destroyed dialog gives no value.
 */
#include "ui/widgets/inputs/DirectoryPicker.h"

#include "core/utils/SignalOrDestroyed.h"

#include "ui/widgets/dialogs/VeskDialogSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

// cleanPath() works with forward slashes, so native separators are put in last: "/home/a//b/../c/"
// becomes "/home/a/c" on Linux.
QString normaliseDirectoryPath(const QString &path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

QCoro::Task<std::optional<QString>> pickDirectoryPath(QWidget *parent, const QString &dialogTitle,
                                                      const QString &initialDirectory) {
    if (const std::optional<QVariant> answer = VeskDialogSeam::take(QStringLiteral("directory"), dialogTitle)) {
        if (!answer->isValid() || answer->toString().isEmpty()) co_return std::nullopt;
        co_return normaliseDirectoryPath(answer->toString());
    }
    QPointer<QFileDialog> dialog = new QFileDialog(parent, dialogTitle, initialDirectory);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // open() shows it window-modal and returns; the loop keeps running.
    dialog->open();
    // A picker destroyed with its parent window picks nothing.
    const std::optional<int> result = co_await signalOrDestroyed(dialog.data(), &QDialog::finished);
    // No result means the dialog went away before it finished, so it must not be touched.
    if (!result || !dialog) co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (*result != QDialog::Accepted || chosen.isEmpty()) co_return std::nullopt;
    co_return normaliseDirectoryPath(chosen.first());
}
