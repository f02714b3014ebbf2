/*
 * Creates and restores wallet backups through the Dorvane daemon, with a time limit on each daemon
 * call. Creating streams the archive's pieces into a new file, which is committed after the export
 * succeeds and aborted on an error. Restoring checks the file, has the daemon inspect it, asks for
 * a password if it is encrypted, checks the file again and then restores it. Errors from daemon
 * calls are rethrown with secrets removed from their text.
 */
#include "core/services/WalletBackups.h"

#include "core/interfaces/DorvaneRPC.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/NewFileWriter.h"
#include "core/utils/SecretRedaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

// The daemon's text without secrets: known secret forms, and the password
// itself should the daemon have repeated it.
std::runtime_error scrubbed(const std::exception_ptr &error, const QString &password) {
    // The original exception type is lost here, so callers can go by the text alone. An empty
    // password is skipped because replacing an empty string would put *** between all characters.
    QString text = redactSecrets(extractConnectException(error));
    if (!password.isEmpty()) text.replace(password, QStringLiteral("***"));
    return std::runtime_error(text.toStdString());
}

void checkBackupFile(const QString &file) {
    const QFileInfo info(file);
    if (!info.exists()) throw FileSystemError("the backup file " + file.toStdString() + " no longer exists", file);
    if (!info.isFile()) throw FileSystemError(file.toStdString() + " is not a file", file);
    // suffix() is the part after the last dot, and its case does not matter: "a.ZIP" passes,
    // "a.zip.tmp" does not.
    const QString suffix = info.suffix().toLower();
    if (suffix != QStringLiteral("zip") && suffix != QStringLiteral("json"))
        throw FormatError("only .zip and .json backups can be restored");
}

} // namespace

QString WalletBackups::backupFileName(const QString &appName, const QDateTime &localTime) {
    return appName.toLower() + QStringLiteral("-backup-") + localTime.toString(kTimeFormat) + QStringLiteral(".zip");
}

QString WalletBackups::preRestoreArchiveName(const QDateTime &localTime) {
    return QStringLiteral("wallet-backup-before-restore-") + localTime.toString(kTimeFormat) + QStringLiteral(".zip");
}

QDateTime WalletBackups::localNow() { return QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).toLocalTime(); }

QCoro::Task<QString> WalletBackups::createWalletBackup(QString destination, std::shared_ptr<Logger> logger) {
    const std::shared_ptr<DorvaneRPC> dorvane = DorvaneRPC::fromLocator();
    // Shared with the export, which may still hand over pieces after the
    // time limit gave up on it: they then land in an aborted writer.
    const auto writer = std::make_shared<NewFileWriter>(destination);
    try {
        const auto exportArchive = [dorvane, writer] {
            return dorvane->exportWalletBackup([writer](const QByteArray &piece) { writer->write(piece); });
        };
        co_await withTimeLimit(kBackupLimitMs, QStringLiteral("Writing the wallet backup"), exportArchive);
        // The commit stands inside the try so that a failure in it also aborts the writer.
        writer->commit();
    } catch (...) {
        writer->abort();
        throw scrubbed(std::current_exception(), QString());
    }
    if (logger) logger->i(QStringLiteral("Wallet backup written to ") + writer->path());
    co_return QString(writer->path());
}

QCoro::Task<WalletBackups::BackupFileRestore> WalletBackups::restoreWalletBackupFile(QString file,
                                                                                     std::function<void()> progress,
                                                                                     PasswordPrompt prompt) {
    const std::shared_ptr<DorvaneRPC> dorvane = DorvaneRPC::fromLocator();
    checkBackupFile(file);
    DorvaneRPC::BackupFileInfo info;
    try {
        // The inspection tells whether a password is needed before anything is restored, under its
        // own shorter limit.
        const auto inspect = [dorvane, file] { return dorvane->inspectWalletBackup(file); };
        info = co_await withTimeLimit(kInspectLimitMs, QStringLiteral("Reading the backup file"), inspect);
    } catch (...) {
        throw scrubbed(std::current_exception(), QString());
    }
    QString password;
    if (info.encrypted) {
        // Thrown outside the try blocks, so it reaches the caller as a StateError, unlike the
        // daemon's errors.
        if (!prompt) throw StateError("the backup is encrypted; add it to enter its password");
        const std::optional<QString> given =
            co_await prompt(QStringLiteral("Enter the password of the encrypted backup ") + QFileInfo(file).fileName());
        // Just a missing value counts as declining; an empty password is still passed on to the
        // daemon.
        if (!given) co_return BackupFileRestore::cancelled;
        password = *given;
    }
    const SecretHold hold(password);
    if (progress) progress();
    // The file may have gone while the password was asked for.
    checkBackupFile(file);
    try {
        const auto restore = [dorvane, file, password] { return dorvane->restoreWalletBackup(file, password); };
        // Running out of time ends the wait but does not prove that the daemon stopped, so a
        // restore reported as failed may still have taken effect.
        co_await withTimeLimit(kBackupLimitMs, QStringLiteral("Restoring the backup file"), restore);
    } catch (...) {
        throw scrubbed(std::current_exception(), password);
    }
    co_return BackupFileRestore::restored;
}

bool WalletBackups::hasCurrentWallet(const WalletWriterProvider &writer) {
    // Looks at the disk on each call, so the answer can change between calls.
    return QFileInfo(QDir(writer.folder()).filePath(QStringLiteral("wallet.json"))).exists();
}
