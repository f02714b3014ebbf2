#pragma once

#include "core/classes/BaseViewModel.h"
#include "core/config/Binary.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "core/services/WalletBackups.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class BinaryProvider;
class Logger;
class OrchestratorRPC;
class WalletReaderProvider;
class WalletWriterProvider;

// One step of a restore's progress list; its times are wall-clock times of the
// program's clock. Steps made from local labels use the label as the id.
struct RestoreProgressStep {
    QString id;
    QString label;
    qint64 startMs = 0;
    std::optional<qint64> finishMs;
    bool failed = false;

    // Finish minus start; none while unfinished.
    std::optional<std::chrono::microseconds> duration() const;
};

// The restore panel's state: the orchestrator's backups (loaded once), the
// chosen backup or backup file, and the progress of a restore with its steps.
// A backup the orchestrator lists is restored over its restore stream; a
// file is added (or, while no wallet exists, replaces the wallet: the current
// one archived first, the binaries stopped one after another, a 5 s wait and
// the restart). Started work always runs to its end: a stream is read to its
// end and the replace sequence finishes (restart included) after the panel
// is gone; only their results are dropped then.
class WalletRestoreViewModel : public BaseViewModel {
    Q_OBJECT
public:
    using WalletBackup = walletmanager::v1::WalletBackup;
    using Frame = walletmanager::v1::RestoreWalletBackupProgressResponse;
    using Restart = std::function<QCoro::Task<void>(std::shared_ptr<Logger>)>;
    using PasswordPrompt = WalletBackups::PasswordPrompt;
    // The file picker for backups, titled; none when cancelled.
    using FilePicker = std::function<QCoro::Task<std::optional<QString>>(QString title)>;

    static constexpr int kListLimitMs = 10'000;
    static constexpr int kStopWaitMs = 5'000;
    static constexpr int kStopLimitMs = 60'000;
    static constexpr int kRestartLimitMs = 120'000;
    // A restore stream that sends nothing for this long has failed.
    static constexpr int kStreamSilenceMs = 300'000;
    static inline const QString kPickerTitle = QStringLiteral("Select Wallet Backup");

    // OrchestratorRPC, WalletReaderProvider, WalletWriterProvider and BinaryProvider are required.
    WalletRestoreViewModel(Restart restart, QList<BinaryPtr> binariesToStop, QObject *parent = nullptr);
    ~WalletRestoreViewModel() override;

    const std::vector<WalletBackup> &backups() const { return backups_; }
    bool loading() const { return loading_; }
    const std::optional<QString> &loadError() const { return loadError_; }
    const std::optional<QString> &chosenFile() const { return chosenFile_; }
    // The index of the chosen orchestrator backup.
    std::optional<int> chosenBackup() const { return chosenBackup_; }
    const std::optional<QString> &error() const { return error_; }
    bool done() const { return done_; }
    bool added() const { return added_; }
    const QList<RestoreProgressStep> &steps() const { return steps_; }
    int currentIndex() const { return current_; }
    const std::optional<QString> &preRestorePath() const { return preRestorePath_; }
    bool canRestore() const { return chosenFile_.has_value() || chosenBackup_.has_value(); }
    // The progress view shows instead of the options.
    bool showsProgress() const { return restoring_ || done_; }

    // Lists the orchestrator's backups; never throws.
    QCoro::Task<void> loadLocalBackups();
    // Chooses a valid backup (an invalid one cannot be chosen).
    void selectBackup(int index);
    QCoro::Task<void> selectBackupFile(FilePicker pick);
    // The "Restore selected backup" button; never throws.
    QCoro::Task<void> startRestore(PasswordPrompt prompt);

    static QString formatBackupDate(const WalletBackup &backup);
    static QString formatBackupBalance(const WalletBackup &backup);
    static QString formatBalanceBreakdown(const WalletBackup &backup);
    static QString binaryDisplayName(int binaryType);

private:
    struct Hooks;
    QCoro::Task<void> startLocalRestore(WalletBackup backup, PasswordPrompt prompt);
    QCoro::Task<void> addFromFile(QString file, PasswordPrompt prompt);
    void replaceFromFile(QString file);
    void beginRestore(const QStringList &labels);
    void applyFrame(const Frame &frame);
    void applyStatus(const walletmanager::v1::RestoreWalletBackupProgressStatus &status);
    void advance();
    void finishCurrent();
    void failCurrentStep(const QString &error);
    void streamFailed(const QString &error);
    Hooks hooks();

    const Restart restart_;
    const QList<BinaryPtr> binariesToStop_;
    const std::shared_ptr<OrchestratorRPC> orchestrator_;
    const std::shared_ptr<WalletReaderProvider> reader_;
    const std::shared_ptr<WalletWriterProvider> writer_;
    const std::shared_ptr<BinaryProvider> binaries_;
    const std::shared_ptr<Logger> log_;

    std::vector<WalletBackup> backups_;
    bool loading_ = true;
    bool loadStarted_ = false;
    std::optional<QString> loadError_;
    std::optional<QString> chosenFile_;
    std::optional<int> chosenBackup_;
    std::optional<QString> error_;
    bool restoring_ = false;
    bool done_ = false;
    bool added_ = false;
    QList<RestoreProgressStep> steps_;
    int current_ = -1;
    std::optional<QString> preRestorePath_;
    // Which restore the stream's frames belong to; an older one's are dropped.
    quint64 run_ = 0;
};
