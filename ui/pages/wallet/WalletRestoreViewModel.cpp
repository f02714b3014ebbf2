/*
 * Lists the orchestrator's wallet backups, keeps the user's choice of a backup or a file, and runs
 * the restore while publishing its steps to listeners. A chosen backup is restored by the daemon,
 * whose stream of frames drives the steps; a chosen file either replaces the wallet files and
 * restarts the binaries, or is added to the wallets present. Each run starts with beginRestore(),
 * which raises a run number; callbacks compare it before touching the model, so a late report from
 * an older run is dropped. Work that must outlast the panel holds its own copies of the services
 * and reaches the model through a QPointer.
 */
#include "ui/pages/wallet/WalletRestoreViewModel.h"

#include "core/config/KnownChains.h"
#include "core/formats/BitcoinFormatting.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/chain/WalletWriterProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/StreamSubscription.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/rpcs/transport/UnaryTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QTimer>

using walletmanager::v1::RestoreWalletBackupProgressStatus;

namespace {

// Step times share this one clock, so a start and a finish can be subtracted from each other.
qint64 now() { return Clock::instance().nowMs(); }

// The text goes to both the log and the panel, so secrets are redacted here, before either sees
// it.
QString failureText(const std::exception_ptr &error) { return redactSecrets(extractConnectException(error)); }

// Amounts come in sats, 100,000,000 to the coin. The conversion to double loses no sat: 21 million
// coins are 2.1e15 sats, below the 2^53 up to which a double holds whole numbers exactly.
QString btc(quint64 sats) { return formatBitcoin(double(sats) / 1e8); }

} // namespace

// Empty while the step has no finish time. A start of 1000 and a finish of 3500 give 2500 ms,
// returned as 2,500,000 microseconds.
std::optional<std::chrono::microseconds> RestoreProgressStep::duration() const {
    if (!finishMs) return std::nullopt;
    return std::chrono::milliseconds(*finishMs - startMs);
}

// What a restore running on its own reports back; each call is dropped once
// the panel is gone or another restore started.
struct WalletRestoreViewModel::Hooks {
    std::function<void()> advance;
    std::function<void(QString)> fail;
    std::function<void()> finish;
};

WalletRestoreViewModel::WalletRestoreViewModel(Restart restart, QList<BinaryPtr> binariesToStop, QObject *parent)
    : BaseViewModel(parent), restart_(std::move(restart)), binariesToStop_(std::move(binariesToStop)),
      orchestrator_(locator().get<OrchestratorRPC>()), reader_(locator().get<WalletReaderProvider>()),
      writer_(locator().get<WalletWriterProvider>()), binaries_(locator().get<BinaryProvider>()),
      log_(Logger::fromLocator()) {}

WalletRestoreViewModel::~WalletRestoreViewModel() = default;

// The chain table's name is used only for rows with walletBalance set; other types fall back to
// the protobuf enum name. That name is empty for a number the enum doesn't define, and then the
// number itself is shown.
QString WalletRestoreViewModel::binaryDisplayName(int type) {
    const KnownChain *row = findKnownChain(BinaryType(type));
    if (row && row->walletBalance) return QString::fromUtf8(row->name);
    const std::string name = BinaryType_Name(BinaryType(type));
    return name.empty() ? QString::number(type) : QString::fromStdString(name);
}

// Falls back from the creation time, shown in local time, to the source name and then to the
// backup id. The same text is handed to the password prompt to identify the backup.
QString WalletRestoreViewModel::formatBackupDate(const WalletBackup &backup) {
    if (backup.has_created_at())
        return QDateTime::fromSecsSinceEpoch(backup.created_at().seconds())
            .toLocalTime()
            .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!backup.source_name().empty()) return QString::fromStdString(backup.source_name());
    return QString::fromStdString(backup.backup_id());
}

// Sums confirmed and pending sats over the entries before formatting. Confirmed amounts of
// 100,000,000 and 50,000,000 add up to 150,000,000 and are formatted as 1.5; the pending part is
// left out when it is zero. No entries means the balance is unknown, which is not shown as zero.
QString WalletRestoreViewModel::formatBackupBalance(const WalletBackup &backup) {
    if (backup.latest_known_balance().empty()) return QStringLiteral("Balance unavailable");
    quint64 confirmed = 0;
    quint64 pending = 0;
    for (const auto &entry : backup.latest_known_balance()) {
        confirmed += entry.confirmed_sats();
        pending += entry.pending_sats();
    }
    QString text = btc(confirmed);
    if (pending != 0) text += QStringLiteral(" + ") + btc(pending) + QStringLiteral(" pending");
    return text;
}

QString WalletRestoreViewModel::formatBalanceBreakdown(const WalletBackup &backup) {
    if (backup.latest_known_balance().empty()) return QStringLiteral("No latestKnownBalance metadata");
    QStringList parts;
    for (const auto &entry : backup.latest_known_balance()) {
        QString part = entry.display_name().empty() ? binaryDisplayName(entry.binary())
                                                    : QString::fromStdString(entry.display_name());
        part += QStringLiteral(": ") + btc(entry.confirmed_sats());
        if (entry.pending_sats() != 0)
            part += QStringLiteral(" + ") + btc(entry.pending_sats()) + QStringLiteral(" pending");
        parts << part;
    }
    return parts.join(QStringLiteral("  "));
}

QCoro::Task<void> WalletRestoreViewModel::loadLocalBackups() {
    if (loadStarted_) co_return;
    // Set before the first suspension, so a second call returns at once, also while the first is
    // still waiting. A failed load leaves it set too.
    loadStarted_ = true;
    QPointer<WalletRestoreViewModel> self(this);
    loading_ = true;
    loadError_.reset();
    notifyListeners();
    // Local copies keep the client and logger alive if the model is destroyed while the call is
    // pending.
    const std::shared_ptr<OrchestratorRPC> rpc = orchestrator_;
    const std::shared_ptr<Logger> log = log_;
    std::optional<walletmanager::v1::ListWalletBackupsResponse> answer;
    std::optional<QString> failure;
    try {
        const auto call = [rpc] { return rpc->wallet.listWalletBackups(); };
        answer = co_await withUnaryTimeLimit(kListLimitMs, call);
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Logged before the check on self, so the failure is recorded even when the panel has gone.
    if (failure) log->e(QStringLiteral("Failed to load wallet backups: ") + *failure);
    // Members may be touched after a co_await only once this check has passed, as the model can be
    // destroyed during the wait.
    if (!self || isDisposed()) co_return;
    if (answer) backups_.assign(answer->backups().begin(), answer->backups().end());
    if (failure) loadError_ = QStringLiteral("Failed to load local wallet backups: ") + *failure;
    loading_ = false;
    notifyListeners();
}

void WalletRestoreViewModel::selectBackup(int index) {
    if (showsProgress() || index < 0 || index >= int(backups_.size()) || !backups_[index].valid()) return;
    // A backup and a file exclude each other: choosing one clears the other, so startRestore()
    // finds at most one of them set by these two methods.
    chosenBackup_ = index;
    chosenFile_.reset();
    error_.reset();
    notifyListeners();
}

QCoro::Task<void> WalletRestoreViewModel::selectBackupFile(FilePicker pick) {
    if (showsProgress()) co_return;
    QPointer<WalletRestoreViewModel> self(this);
    std::optional<QString> file;
    std::optional<QString> failure;
    try {
        file = co_await pick(kPickerTitle);
    } catch (...) {
        failure = extractConnectException(std::current_exception());
    }
    if (!self || isDisposed()) co_return;
    // A picker failure shows an error but keeps the earlier choice. A cancelled picker, with no
    // file or an empty path, changes nothing and notifies nobody.
    if (failure) {
        error_ = QStringLiteral("Failed to open file picker: ") + *failure;
    } else if (file && !file->isEmpty()) {
        chosenFile_ = file;
        chosenBackup_.reset();
        error_.reset();
    } else {
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> WalletRestoreViewModel::startRestore(PasswordPrompt prompt) {
    if (restoring_) co_return;
    if (chosenBackup_ && *chosenBackup_ < int(backups_.size())) {
        co_await startLocalRestore(backups_[*chosenBackup_], std::move(prompt));
        co_return;
    }
    if (!chosenFile_) co_return;
    // Replace only when the reader knows that no wallet exists on disk.
    if (reader_->walletStateKnown() && !reader_->hasWalletOnDisk()) replaceFromFile(*chosenFile_);
    else co_await addFromFile(*chosenFile_, std::move(prompt));
}

void WalletRestoreViewModel::beginRestore(const QStringList &labels) {
    // Makes the callbacks of an earlier run stale, so hooks() and copies of run_ have to be taken
    // after this call.
    ++run_;
    steps_.clear();
    // The label doubles as the id for locally driven steps. The start time is provisional;
    // advance() sets the real one when the step's turn comes.
    for (const QString &label : labels) steps_.append(RestoreProgressStep{label, label, now(), std::nullopt, false});
    // No step is running yet, and the first advance() moves to index 0.
    current_ = -1;
    done_ = false;
    added_ = false;
    restoring_ = true;
    error_.reset();
}

// Wraps the step methods for code that may outlive the model or the run. Each callback checks that
// the model exists, is not disposed and is still on the captured run, and otherwise does nothing.
WalletRestoreViewModel::Hooks WalletRestoreViewModel::hooks() {
    QPointer<WalletRestoreViewModel> self(this);
    const quint64 run = run_;
    const auto live = [self, run] { return self && !self->isDisposed() && self->run_ == run; };
    Hooks h;
    h.advance = [self, live] {
        if (!live()) return;
        self->advance();
        self->notifyListeners();
    };
    h.fail = [self, live](QString error) {
        if (!live()) return;
        self->failCurrentStep(error);
        self->notifyListeners();
    };
    h.finish = [self, live] {
        if (!live()) return;
        self->finishCurrent();
        self->done_ = true;
        self->notifyListeners();
    };
    return h;
}

// The backup is taken by value because the coroutine suspends at the password prompt, during which
// a reference into the model's list could go stale.
QCoro::Task<void> WalletRestoreViewModel::startLocalRestore(WalletBackup backup, PasswordPrompt prompt) {
    QPointer<WalletRestoreViewModel> self(this);
    QString password;
    if (backup.encrypted()) {
        const std::optional<QString> given = co_await prompt(formatBackupDate(backup));
        // Nothing has been reset yet, so dismissing the prompt leaves the panel as it was.
        if (!self || isDisposed() || !given) co_return;
        password = *given;
    }
    preRestorePath_.reset();
    // Starts without labels, since the daemon sends its own step list in a frame.
    beginRestore({});
    notifyListeners();

    const quint64 run = run_;
    const std::shared_ptr<Logger> log = log_;
    const auto live = [self, run] { return self && !self->isDisposed() && self->run_ == run; };
    // The subscription is held until the stream ends, also when the panel
    // goes first: a restore the daemon is carrying out is not cut short.
    auto held = std::make_shared<std::shared_ptr<StreamSubscription>>();
    auto ended = std::make_shared<bool>(false);
    auto silence = std::make_shared<Timer>();
    silence->setSingleShot(true);
    silence->setInterval(kStreamSilenceMs);
    // The handler doesn't capture the timer, which would otherwise keep itself alive. Silence is
    // reported as an error but the subscription stays held, so later frames are still applied.
    QObject::connect(silence.get(), &Timer::timeout, [self, live, ended, log] {
        if (*ended) return;
        const QString error = noAnswerError(QStringLiteral("RestoreWalletBackupStream"), kStreamSilenceMs).message();
        log->e(QStringLiteral("Restore failed: ") + error);
        if (live()) self->streamFailed(error);
    });
    const auto finishStream = [held, ended, silence] {
        *ended = true;
        silence->stop();
        // Released on a later turn: the stream is still inside this callback.
        QTimer::singleShot(0, [held] { held->reset(); });
    };
    const auto onData = [self, live, silence](const Frame &frame) {
        // Each frame restarts the countdown, before the check on the panel, so the limit measures
        // silence between frames and not the length of the restore.
        silence->start();
        if (live()) self->applyFrame(frame);
    };
    const auto onError = [self, live, log, finishStream](std::exception_ptr error) {
        finishStream();
        const QString text = failureText(error);
        log->e(QStringLiteral("Restore failed: ") + text);
        if (live()) self->streamFailed(text);
    };
    const auto onDone = [self, live, log, finishStream] {
        finishStream();
        log->i(QStringLiteral("Wallet restore completed via orchestrator backup RPC"));
        // A stream that ended without "complete" gives the user a way out.
        if (live() && !self->done_ && !self->error_)
            self->streamFailed(QStringLiteral("the restore ended before it completed"));
    };
    try {
        // Started before listening, so the wait for the first frame is limited too.
        silence->start();
        *held = orchestrator_->wallet.restoreWalletBackupStream(QString::fromStdString(backup.backup_id()), password)
                    .listen(onData, onError, onDone);
    } catch (...) {
        // A throw while opening the stream takes the same path as a stream error, which also stops
        // the timer.
        onError(std::current_exception());
    }
}

void WalletRestoreViewModel::streamFailed(const QString &error) {
    // After "complete" a late transport error must not turn a finished restore into a failed one.
    if (done_) return;
    error_ = error;
    notifyListeners();
}

void WalletRestoreViewModel::applyFrame(const Frame &frame) {
    // A frame with steps replaces the whole list, and this comes before the status because
    // applyStatus() looks up the step id in the new list. A frame without steps keeps the list and
    // its times.
    if (frame.steps_size() > 0) {
        steps_.clear();
        for (const auto &step : frame.steps())
            steps_.append(RestoreProgressStep{QString::fromStdString(step.step_id()),
                                              QString::fromStdString(step.name()), now(), std::nullopt, false});
        current_ = -1;
    }
    if (frame.has_status()) applyStatus(frame.status());
    notifyListeners();
}

void WalletRestoreViewModel::applyStatus(const RestoreWalletBackupProgressStatus &status) {
    using namespace walletmanager::v1;
    const QString id = QString::fromStdString(status.step_id());
    int index = -1;
    if (!id.isEmpty())
        for (int i = 0; i < steps_.size(); ++i)
            if (steps_[i].id == id) {
                index = i;
                break;
            }
    // An unknown or empty step id skips the step update only; the error text and the complete flag
    // below still count.
    if (index >= 0) {
        RestoreProgressStep &step = steps_[index];
        switch (status.state()) {
        case RESTORE_WALLET_BACKUP_STEP_STATE_STARTED:
            step.startMs = now();
            // Clearing the finish and the failure lets a step that is started again show as
            // running.
            step.finishMs.reset();
            step.failed = false;
            current_ = index;
            break;
        case RESTORE_WALLET_BACKUP_STEP_STATE_COMPLETED:
            // A repeated report keeps the first finish time, so the duration doesn't grow.
            if (!step.finishMs) step.finishMs = now();
            current_ = index;
            break;
        case RESTORE_WALLET_BACKUP_STEP_STATE_FAILED:
            if (!step.finishMs) step.finishMs = now();
            step.failed = true;
            current_ = index;
            error_ = status.error().empty() ? QStringLiteral("Restore failed") : QString::fromStdString(status.error());
            break;
        default: break;
        }
    }
    // Overwrites the text set in the failed case with the redacted one, and also catches an error
    // sent without a failed step.
    if (!status.error().empty()) error_ = redactSecrets(QString::fromStdString(status.error()));
    if (status.complete()) {
        finishCurrent();
        done_ = true;
        restoring_ = false;
    }
}

// Closes the running step and opens the next. From -1 it only opens step 0; past the last step the
// range checks leave the list untouched.
void WalletRestoreViewModel::advance() {
    if (current_ >= 0 && current_ < steps_.size()) steps_[current_].finishMs = now();
    ++current_;
    if (current_ >= 0 && current_ < steps_.size()) steps_[current_].startMs = now();
}

void WalletRestoreViewModel::finishCurrent() {
    if (current_ >= 0 && current_ < steps_.size() && !steps_[current_].finishMs) steps_[current_].finishMs = now();
}

// With no step running, only the error is set; otherwise the current step is also closed and
// marked as failed.
void WalletRestoreViewModel::failCurrentStep(const QString &error) {
    if (current_ >= 0 && current_ < steps_.size()) {
        if (!steps_[current_].finishMs) steps_[current_].finishMs = now();
        steps_[current_].failed = true;
    }
    error_ = error;
}

QCoro::Task<void> WalletRestoreViewModel::addFromFile(QString file, PasswordPrompt prompt) {
    QPointer<WalletRestoreViewModel> self(this);
    preRestorePath_.reset();
    beginRestore({QStringLiteral("Validating backup file"), QStringLiteral("Adding the wallets of the backup"),
                  QStringLiteral("Restore complete")});
    advance();
    notifyListeners();
    const Hooks h = hooks();
    const std::shared_ptr<Logger> log = log_;
    try {
        const WalletBackups::BackupFileRestore result =
            co_await WalletBackups::restoreWalletBackupFile(file, h.advance, std::move(prompt));
        if (!self || isDisposed()) co_return;
        // A cancelled prompt isn't a failure: the steps are removed and restoring_ is cleared so
        // that a restore can be started again.
        if (result == WalletBackups::BackupFileRestore::cancelled) {
            steps_.clear();
            current_ = -1;
            restoring_ = false;
            notifyListeners();
            co_return;
        }
        advance();
        finishCurrent();
        done_ = true;
        added_ = true;
        notifyListeners();
    } catch (...) {
        const QString error = failureText(std::current_exception());
        log->e(QStringLiteral("Restore failed: ") + error);
        // Reported through the hook because the exception may arrive after the model has gone.
        h.fail(error);
    }
}

namespace {

// The replace sequence on its own: it runs to its end whatever happens to
// the panel. Once any binary was asked to stop, the restart runs even when a
// later step fails, so nothing stays stopped.
QCoro::Task<void> replaceSequence(QString file, std::optional<QString> archive,
                                  std::shared_ptr<BinaryProvider> binaries, QList<BinaryPtr> toStop,
                                  WalletRestoreViewModel::Restart restart, std::shared_ptr<Logger> log,
                                  std::function<void()> advance, std::function<void(QString)> fail,
                                  std::function<void()> finish) {
    // These two flags decide whether the recovery restart below is needed: only when stopping
    // began and the normal restart was not yet attempted.
    bool stopping = false;
    bool restarted = false;
    std::optional<QString> failure;
    try {
        // The archive is written first, so a failure here ends the sequence before the wallet
        // files are touched.
        if (archive) {
            advance();
            co_await WalletBackups::createWalletBackup(*archive, log);
        }
        // The advance() calls must match the labels built by replaceFromFile(). With an archive
        // and one call from the restore helper, validating is step 1, restoring 2, stopping 3,
        // waiting 4, restarting 5 and complete 6; without an archive each is one lower.
        advance();
        co_await WalletBackups::restoreWalletBackupFile(file, advance);
        log->i(QStringLiteral("Wallet restore completed via RPC"));
        advance();
        // Set before the loop, so that a first stop that fails or times out still leads to a
        // restart.
        stopping = true;
        for (const BinaryPtr &binary : toStop) {
            const auto stop = [binaries, binary] { return binaries->stop(binary); };
            co_await withTimeLimit(WalletRestoreViewModel::kStopLimitMs, QStringLiteral("Stopping ") + binary->name(),
                                   stop);
        }
        advance();
        co_await delay(WalletRestoreViewModel::kStopWaitMs);
        advance();
        // Set before the attempt, so a restart that fails isn't run a second time below.
        restarted = true;
        const auto boot = [restart, log] { return restart(log); };
        co_await withTimeLimit(WalletRestoreViewModel::kRestartLimitMs, QStringLiteral("Restarting binaries"), boot);
        advance();
        finish();
    } catch (...) {
        // Only stored here, because C++ doesn't allow co_await inside a catch block and the
        // recovery has to wait for the restart.
        failure = failureText(std::current_exception());
    }
    if (!failure) co_return;
    log->e(QStringLiteral("Restore failed: ") + *failure);
    // The panel hears of the failure before the recovery restart, which may take up to its time
    // limit. A failure of that restart is only logged, so the first error stays on show.
    fail(*failure);
    if (!stopping || restarted) co_return;
    try {
        const auto boot = [restart, log] { return restart(log); };
        co_await withTimeLimit(WalletRestoreViewModel::kRestartLimitMs, QStringLiteral("Restarting binaries"), boot);
    } catch (...) {
        log->e(QStringLiteral("Restarting the binaries after a failed restore failed: ") +
               failureText(std::current_exception()));
    }
}

} // namespace

void WalletRestoreViewModel::replaceFromFile(QString file) {
    preRestorePath_.reset();
    // The archive path is set only when there is a wallet to save. The same optional decides the
    // extra label and the extra step in replaceSequence(), which keeps the two in line.
    if (WalletBackups::hasCurrentWallet(*writer_))
        preRestorePath_ =
            QDir(writer_->folder()).filePath(WalletBackups::preRestoreArchiveName(WalletBackups::localNow()));
    QStringList labels;
    if (preRestorePath_) labels << QStringLiteral("Backing up current wallet");
    labels << QStringLiteral("Validating backup file") << QStringLiteral("Restoring wallet files")
           << QStringLiteral("Stopping binaries") << QStringLiteral("Waiting for processes to stop")
           << QStringLiteral("Restarting binaries") << QStringLiteral("Restore complete");
    beginRestore(labels);
    notifyListeners();
    // Taken after beginRestore(), so the hooks carry the new run number.
    const Hooks h = hooks();
    // Detached and not awaited: the sequence owns copies of what it needs and goes on when the
    // model is destroyed, with the hooks then doing nothing.
    detach(
        replaceSequence(file, preRestorePath_, binaries_, binariesToStop_, restart_, log_, h.advance, h.fail, h.finish),
        QStringLiteral("WalletRestoreViewModel.replaceFromFile"));
}
