#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// The client of the sibling Dorvane wallet's daemon, through which wallet
// backups are written and backup files restored. The program registers none,
// so those operations fail with the lookup's error until one is registered.
// It hands archives over in pieces; the program writes them to disk itself.
class DorvaneRPC {
public:
    // Receives the archive's bytes in order; may throw (a failed write).
    using Sink = std::function<void(const QByteArray &piece)>;
    struct BackupFileInfo {
        bool encrypted = false;
    };

    virtual ~DorvaneRPC() = default;

    // Hands over the whole backup archive (master wallet and derived keys,
    // sidechain wallet seeds, multisig groups, transaction history and notes)
    // through `write`; completes when all of it was handed over.
    virtual QCoro::Task<void> exportWalletBackup(Sink write) = 0;
    // Reads a ".zip" or ".json" backup file; throws when it is no backup.
    virtual QCoro::Task<BackupFileInfo> inspectWalletBackup(QString path) = 0;
    // Adds the wallets of the backup file (the password is empty for a plain one).
    virtual QCoro::Task<void> restoreWalletBackup(QString path, QString password) = 0;

    // The registered client; throws the locator's NotRegistered naming DorvaneRPC.
    static std::shared_ptr<DorvaneRPC> fromLocator();
};
