#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class Logger;
class WalletWriterProvider;

// Wallet backup archives and backup files, written and restored through the
// sibling wallet's daemon (DorvaneRPC). Archives are written here, as new
// files only: never over an existing file and never left half-written.
namespace WalletBackups {

// How long the Dorvane daemon may take to hand over an archive or restore a file.
inline constexpr int kBackupLimitMs = 120'000;
inline constexpr int kInspectLimitMs = 30'000;

// The result of restoring a backup file: only `cancelled` (the user declined
// at the password prompt) means nothing was restored.
enum class BackupFileRestore { cancelled, restored };

// Asks the user for the password of an encrypted backup; none when declined.
using PasswordPrompt = std::function<QCoro::Task<std::optional<QString>>(QString message)>;

// "<app name in lower case>-backup-yyyy-MM-dd_HH-mm-ss.zip".
QString backupFileName(const QString &appName, const QDateTime &localTime);
// "wallet-backup-before-restore-yyyy-MM-dd_HH-mm-ss.zip".
QString preRestoreArchiveName(const QDateTime &localTime);
// The local time of the program's clock.
QDateTime localNow();

// Writes the backup archive to `destination`, which must not exist yet;
// answers the path written. Throws on failure (no file is left then).
QCoro::Task<QString> createWalletBackup(QString destination, std::shared_ptr<Logger> logger);

// Restores a ".zip" or ".json" backup file: validates it, asks `prompt` for
// the password of an encrypted one (cancelled when it gives nothing), calls
// `progress` once the file is validated and the wallets are being restored,
// and throws on failure. Without a prompt an encrypted file fails.
QCoro::Task<BackupFileRestore> restoreWalletBackupFile(QString file, std::function<void()> progress,
                                                       PasswordPrompt prompt = {});

// Whether "wallet.json" exists in the writer's wallet folder.
bool hasCurrentWallet(const WalletWriterProvider &writer);

} // namespace WalletBackups
