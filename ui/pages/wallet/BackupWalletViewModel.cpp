/*
 * Runs the backup as two coroutines: one turns a picked folder into the archive's full path, the
 * other writes the archive there. Both return at once while creating_ is set and report through
 * error_ and notifyListeners(). The model may go while either waits, so its members are touched
 * again only after the QPointer and isDisposed() are checked.
 */
#include "ui/pages/wallet/BackupWalletViewModel.h"

#include "core/rpcs/transport/ErrorClassification.h"
#include "core/services/WalletBackups.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"

#include <QDir>
#include <QPointer>

BackupWalletViewModel::BackupWalletViewModel(QString appName, QObject *parent)
    : BaseViewModel(parent), appName_(std::move(appName)), log_(Logger::fromLocator()) {}

QCoro::Task<void> BackupWalletViewModel::selectSaveLocation(FolderPicker pick) {
    if (creating_) co_return;
    QPointer<BackupWalletViewModel> self(this);
    // Named before the await, so the time in the name is when the picking began.
    const QString fileName = WalletBackups::backupFileName(appName_, WalletBackups::localNow());
    std::optional<QString> folder;
    std::optional<QString> failure;
    try {
        folder = co_await pick(kPickerTitle);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    if (!self || isDisposed()) co_return;
    if (failure) {
        error_ = QStringLiteral("Failed to open file picker: ") + *failure;
    } else if (folder && !folder->isEmpty()) {
        destination_ = QDir(*folder).filePath(fileName);
        error_.reset();
    } else {
        // Cancelled: the earlier destination and error stay as they were.
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> BackupWalletViewModel::createBackup() {
    if (creating_) co_return;
    if (!destination_) {
        error_ = QStringLiteral("Please select a save location first");
        notifyListeners();
        co_return;
    }
    QPointer<BackupWalletViewModel> self(this);
    creating_ = true;
    error_.reset();
    notifyListeners();
    // A local share of the logger, so a failure is still logged when the model has gone.
    const std::shared_ptr<Logger> log = log_;
    std::optional<QString> failure;
    try {
        co_await WalletBackups::createWalletBackup(*destination_, log);
    } catch (...) {
        failure = redactSecrets(extractConnectException(std::current_exception()));
    }
    if (failure) log->e(QStringLiteral("Backup failed: ") + *failure);
    if (!self || isDisposed()) co_return;
    creating_ = false;
    if (failure) error_ = QStringLiteral("Backup failed: ") + *failure;
    else done_ = true;
    notifyListeners();
}
