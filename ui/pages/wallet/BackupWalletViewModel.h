#pragma once

#include "core/classes/BaseViewModel.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Logger;

// The backup page's state: the destination (the picked folder joined with
// the archive's name, fixed when the folder was picked), whether the backup
// is being written, its error and whether it is done.
class BackupWalletViewModel : public BaseViewModel {
    Q_OBJECT
public:
    // The folder picker, titled; none when cancelled.
    using FolderPicker = std::function<QCoro::Task<std::optional<QString>>(QString title)>;
    static inline const QString kPickerTitle = QStringLiteral("Save Wallet Backup");

    explicit BackupWalletViewModel(QString appName, QObject *parent = nullptr);

    const QString &appName() const { return appName_; }
    const std::optional<QString> &destination() const { return destination_; }
    bool creating() const { return creating_; }
    const std::optional<QString> &error() const { return error_; }
    bool done() const { return done_; }

    // Names the archive after the time now, then asks for the folder.
    QCoro::Task<void> selectSaveLocation(FolderPicker pick);
    // Writes the archive; never throws (a failure becomes the error).
    QCoro::Task<void> createBackup();

private:
    const QString appName_;
    const std::shared_ptr<Logger> log_;
    std::optional<QString> destination_;
    bool creating_ = false;
    std::optional<QString> error_;
    bool done_ = false;
};
