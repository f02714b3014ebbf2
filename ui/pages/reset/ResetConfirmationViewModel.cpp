/*
 * Runs a reset against the daemon in three stages: gather the files, delete them over a stream,
 * then start again what the deletion stopped. Gathered paths are split into items to delete and
 * excluded ones outside the allowed folders; the stream's frames update these rows, and its end
 * settles the rows left over and begins the restart. Flags such as started_ and finished_ keep the
 * stages in order, and listeners are told after each change. The model may go away during a call,
 * so coroutines check it after waiting before they touch its state.
 */
#include "ui/pages/reset/ResetConfirmationViewModel.h"

#include "core/config/KnownBinaries.h"
#include "core/config/KnownChains.h"
#include "core/paths/ResetScope.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Clock.h"
#include "core/utils/Errors.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QDir>
#include <QPointer>

#include <algorithm>

using namespace orchestrator::v1;

namespace {
constexpr int kListLimitMs = 10'000;
constexpr int kStartLimitMs = 15'000;

using Running = ResetConfirmationViewModel::Running;

// What the daemon runs now (a stopping one no longer counts).
QCoro::Task<QList<Running>> runningNow(std::shared_ptr<OrchestratorRPC> rpc) {
    // rpc is a by-value parameter and so lives in the coroutine's frame, which keeps the client
    // alive and the lambda's reference valid during the wait.
    const ListBinariesResponse answer =
        co_await withTimeLimit(kListLimitMs, QStringLiteral("ListBinaries"), [&] { return rpc->listBinaries(); });
    QList<Running> out;
    for (const BinaryStatusMsg &row : answer.binaries()) {
        // For the list taken after the deletion this means that a daemon still shutting down
        // counts as missing and is started again.
        if (!row.running() || row.stopping()) continue;
        const QString name = QString::fromStdString(row.name());
        const QString display = QString::fromStdString(row.display_name());
        out.append(Running{name, display.isEmpty() ? name : display, row.chain_layer()});
    }
    co_return out;
}

// Compares by name alone, as the display name or layer could differ between two answers.
bool holds(const QList<Running> &list, const QString &name) {
    return std::any_of(list.begin(), list.end(), [&](const Running &r) { return r.name == name; });
}

QStringList displayNames(const QList<Running> &list) {
    QStringList out;
    for (const Running &r : list) out.append(r.displayName);
    return out;
}

// Prefers the provider's own entry for the type and falls back on the default one. An unknown name
// throws, which runRestart() turns into a failed restart.
BinaryPtr binaryNamed(const BinaryProvider &binaries, const QString &daemonName) {
    const KnownChain *row = knownChainByDaemonName(daemonName);
    if (!row) throw StateError(("no known executable is named " + daemonName).toStdString());
    for (const BinaryPtr &b : binaries.binaries())
        if (b->type() == row->type) return b;
    return defaultBinaryFor(row->type);
}
} // namespace

ResetConfirmationViewModel::ResetConfirmationViewModel(std::vector<SingleDeletion> deletions,
                                                       std::shared_ptr<Logger> log, QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), binaries_(locator().get<BinaryProvider>()),
      log_(log ? std::move(log) : Logger::fromLocator()), deletions_(std::move(deletions)), silence_(new Timer(this)) {
    silence_->setSingleShot(true);
    // Each frame starts this timer anew, so it limits the silence between two frames and not the
    // length of the whole deletion.
    silence_->setInterval(kStreamSilenceMs);
    connect(silence_, &Timer::timeout, this, [this] {
        // Cancelled before onStreamEnd(), which lets go of the stream. Whatever end the stream
        // itself still reports is ignored, as finished_ is set by then.
        if (stream_) stream_->cancel();
        onStreamEnd(QStringLiteral("no answer from the daemon within %1 s").arg(kStreamSilenceMs / 1000));
    });
}

// Covers a model destroyed without dispose(); after dispose() the stream is already gone and
// nothing happens here.
ResetConfirmationViewModel::~ResetConfirmationViewModel() {
    if (stream_) stream_->cancel();
}

void ResetConfirmationViewModel::dispose() {
    // Whatever the daemon still reports reaches no one.
    silence_->stop();
    if (stream_) {
        stream_->cancel();
        stream_.reset();
    }
    BaseViewModel::dispose();
}

// Works once per model: later calls do nothing, also after a failure.
void ResetConfirmationViewModel::gather() {
    if (gatherAsked_) return;
    gatherAsked_ = true;
    detach(runGather(), QStringLiteral("ResetConfirmationViewModel.gather"));
}

QCoro::Task<void> ResetConfirmationViewModel::runGather() {
    QPointer<ResetConfirmationViewModel> self(this);
    const std::shared_ptr<OrchestratorRPC> rpc = rpc_;
    // The request uses local copies, and its result goes into locals too, so nothing of the model
    // is touched between the start of the call and the check of self.
    const std::vector<SingleDeletion> items = deletions_;
    std::optional<GatherFilesToDeleteResponse> answer;
    std::optional<QString> error;
    try {
        const auto call = [&] { return rpc->gatherFilesToDelete(items); };
        answer = co_await withTimeLimit(kGatherLimitMs, QStringLiteral("GatherFilesToDelete"), call);
    } catch (...) {
        error = extractConnectException(std::current_exception());
    }
    if (!self || self->isDisposed()) co_return;
    if (error) {
        self->log_->e(QStringLiteral("Could not gather reset files: ") + *error);
        self->gatherError_ = error;
        self->gathering_ = false;
        self->notifyListeners();
        co_return;
    }
    for (const ResetFileInfo &file : answer->files()) {
        Item item;
        item.path = QString::fromStdString(file.path());
        item.isWallet = file.deletion_type() == DELETION_TYPE_WALLET;
        // A path outside is kept and not dropped: the page lists it, and startDeletion() names it
        // to the daemon as one to leave.
        if (self->inScope(file)) {
            self->items_.append(item);
        } else {
            item.mark = Mark::outside;
            self->log_->w(QStringLiteral("ResetConfirmationPage: not deleting a path outside our folders: ") +
                          item.path);
            self->excluded_.append(item);
        }
    }
    self->gathering_ = false;
    self->notifyListeners();
}

// Decides by the folders that belong to the file's binary. They are worked out at the first file
// of each type and kept in folders_, so further files of that type cost only a lookup.
bool ResetConfirmationViewModel::inScope(const ResetFileInfo &file) {
    const int type = file.binary();
    if (!folders_.contains(type)) {
        const QString home = QDir::homePath();
        BinaryPtr binary;
        for (const BinaryPtr &b : binaries_->binaries())
            if (b->type() == type) {
                binary = b;
                break;
            }
        // The provider does not list this type, so its default is tried. If that throws, binary
        // stays null and only the app's own folders are allowed.
        if (!binary) {
            try {
                binary = defaultBinaryFor(BinaryType(type));
            } catch (...) {}
        }
        folders_.insert(type, binary ? ResetScope::foldersOf(*binary, binaries_->appDir(), home)
                                     : ResetScope::appFolders(binaries_->appDir(), home));
    }
    return ResetScope::allows(QString::fromStdString(file.path()), folders_.value(type), QDir::homePath());
}

// Refused before a successful gathering, with no items, or a second time. started_ is set before
// any waiting, so a double click starts one deletion.
void ResetConfirmationViewModel::startDeletion() {
    if (started_ || gathering_ || gatherError_ || items_.isEmpty() || isDisposed()) return;
    started_ = true;
    stopping_ = true;
    notifyListeners();
    QStringList except;
    // The daemon gets the original request again, not the list of items; these exceptions are what
    // tells it to spare the excluded paths.
    for (const Item &item : excluded_) except.append(item.path);
    detach(runDeletion(std::move(except)), QStringLiteral("ResetConfirmationViewModel.startDeletion"));
}

QCoro::Task<void> ResetConfirmationViewModel::runDeletion(QStringList except) {
    QPointer<ResetConfirmationViewModel> self(this);
    // What runs now, to start again afterwards what the daemon stops for the deletion.
    QList<Running> before;
    bool answered = true;
    try {
        before = co_await runningNow(rpc_);
    } catch (...) {
        answered = false;
    }
    if (!self || self->isDisposed()) co_return;
    // Only a failed call falls back on the provider's view. An empty answer is a valid one and
    // means that nothing needs a restart.
    runningBefore_ = answered ? before : runningAsProviderSees();
    // Started before the stream, so a daemon that never sends a first frame also runs into the
    // limit.
    silence_->start();
    stream_ = rpc_->deleteFiles(deletions_, except)
                  .listen(
                      [self](const DeleteFilesResponse &frame) {
                          if (self) self->onFrame(frame);
                      },
                      [self](std::exception_ptr error) {
                          if (self) self->onStreamEnd(extractConnectException(error));
                      },
                      [self] {
                          if (self) self->onStreamEnd(std::nullopt);
                      });
}

// Takes one report and looks for its path among the items, then among the excluded rows; a path
// found in neither becomes a new row. Reports after the end are ignored.
void ResetConfirmationViewModel::onFrame(const DeleteFilesResponse &frame) {
    if (isDisposed() || finished_) return;
    silence_->start();
    stopping_ = false;
    const QString path = QString::fromStdString(frame.path());
    const QString error = QString::fromStdString(frame.error());
    // A file gone before the daemon came to it is gone, as asked.
    const bool gone = isAlreadyGone(error);
    if (gone) log_->i(QStringLiteral("ResetConfirmationPage: already gone: ") + path);
    const Status status = error.isEmpty() || gone ? Status::success : Status::error;
    auto report = [&](Item &item) {
        item.status = status;
        item.error = gone ? QString() : error;
    };
    bool found = false;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].path != path) continue;
        report(items_[i]);
        // The position in the list, not a count of reports: a match at index 4 of 10 items shows
        // as "Deleting: 5 / 10".
        progressIndex_ = i;
        found = true;
        break;
    }
    if (!found) {
        for (Item &item : excluded_) {
            if (item.path != path) continue;
            log_->w(QStringLiteral("ResetConfirmationPage: the daemon reported a path it was told to leave: ") + path);
            // The excluded row now shows its outcome, but the progress stays where it was, since
            // this row is not one of the counted items.
            report(item);
            found = true;
            break;
        }
    }
    if (!found) {
        log_->w(QStringLiteral("ResetConfirmationPage: the daemon reported a path it did not preview: ") + path);
        Item item;
        item.path = path;
        item.mark = Mark::notPreviewed;
        report(item);
        items_.append(item);
        // The total grows with the new row: after 10 items it gets index 10 and the line reads
        // "Deleting: 11 / 11".
        progressIndex_ = int(items_.size()) - 1;
    }
    notifyListeners();
}

// Reached from the silence timer, a stream error or the normal end; the first one counts and
// finished_ turns the others away.
void ResetConfirmationViewModel::onStreamEnd(std::optional<QString> error) {
    if (isDisposed() || finished_) return;
    silence_->stop();
    stream_.reset();
    if (error) {
        log_->e(QStringLiteral("Reset delete stream failed: ") + *error);
        streamError_ = QStringLiteral("Reset delete stream failed: ") + *error;
    }
    // A row the daemon never reported counts as failed.
    for (Item &item : items_) {
        // Rows already reported keep their result, so a stream that breaks halfway can still end
        // as a partial success.
        if (item.status != Status::pending && item.status != Status::inProgress) continue;
        item.status = Status::error;
        item.mark = Mark::notReported;
    }
    stopping_ = false;
    finished_ = true;
    notifyListeners();
    // Happens after a failed stream too, because the daemon may have stopped things before it
    // broke off.
    if (!runningBefore_.isEmpty()) detach(runRestart(), QStringLiteral("ResetConfirmationViewModel.restart"));
}

// Stands in for the daemon's own list. Only binaries that the orchestrator runs and that have a
// daemon name count, since the restart looks them up by that name; one still initializing counts
// as running.
QList<Running> ResetConfirmationViewModel::runningAsProviderSees() const {
    QList<Running> out;
    for (const BinaryPtr &b : binaries_->binaries()) {
        const KnownChain *row = findKnownChain(b->type());
        if (!row || row->runBy != ChainRunner::Orchestrator || !row->daemonName) continue;
        if (!binaries_->isConnected(*b) && !binaries_->isInitializing(*b)) continue;
        out.append(Running{QString::fromLatin1(row->daemonName), b->name(), b->chainLayer()});
    }
    return out;
}

// Only a failed restart can be tried again. runRestart() sets starting before its first wait, so a
// second click is refused.
void ResetConfirmationViewModel::startAgain() {
    if (restart_ != Restart::failed || isDisposed()) return;
    detach(runRestart(), QStringLiteral("ResetConfirmationViewModel.restart"));
}

QCoro::Task<void> ResetConfirmationViewModel::runRestart() {
    QPointer<ResetConfirmationViewModel> self(this);
    // Shared copies, because the restart goes on after the page has closed and must not reach for
    // the model's members then.
    const auto rpc = rpc_;
    const auto binaries = binaries_;
    const auto log = log_;
    const QList<Running> before = runningBefore_;
    restart_ = Restart::starting;
    // All that ran before is named at first; once the daemon has answered, the names shrink to
    // those really missing.
    restartNames_ = displayNames(before);
    restartError_.clear();
    notifyListeners();
    QList<Running> toStart;
    std::optional<QString> error;
    try {
        const QList<Running> now = co_await runningNow(rpc);
        // If A and B ran before and A runs now, only B is started. A second try therefore skips
        // what the first one brought back.
        for (const Running &r : before)
            if (!holds(now, r.name)) toStart.append(r);
        // The layer-1 stack before what runs on it.
        std::stable_sort(toStart.begin(), toStart.end(),
                         [](const Running &a, const Running &b) { return a.layer < b.layer; });
        if (self && !self->isDisposed()) {
            self->restartNames_ = displayNames(toStart);
            self->notifyListeners();
        }
        // Sent also when the page has closed meanwhile: the node is needed either way.
        for (const Running &r : toStart) {
            // One start is awaited before the next, so the lower layer comes first; a failure ends
            // the loop and the later ones are not sent.
            const BinaryPtr binary = binaryNamed(*binaries, r.name);
            co_await withTimeLimit(kStartLimitMs, QStringLiteral("StartWithL1"),
                                   [&] { return binaries->start(binary); });
        }
    } catch (...) {
        error = extractConnectException(std::current_exception());
    }
    // The list to start is empty if the call for the running daemons failed, so the log then names
    // all that ran before.
    const QString names = displayNames(toStart.isEmpty() ? before : toStart).join(QStringLiteral(", "));
    if (error) {
        log->e(QStringLiteral("ResetConfirmationPage: could not start again what the reset stopped (") + names +
               QStringLiteral("): ") + *error);
    } else if (!toStart.isEmpty()) {
        log->i(QStringLiteral("ResetConfirmationPage: started again what the reset stopped: ") + names);
    }
    if (!self || self->isDisposed()) co_return;
    if (error) {
        self->restart_ = Restart::failed;
        self->restartError_ = *error;
        if (toStart.isEmpty()) self->restartNames_ = displayNames(before);
    } else {
        // Nothing was missing, so the state returns to none and restartLine() is empty again.
        self->restart_ = toStart.isEmpty() ? Restart::none : Restart::started;
    }
    self->notifyListeners();
}

QString ResetConfirmationViewModel::restartLine() const {
    const QString names = restartNames_.join(QStringLiteral(", "));
    switch (restart_) {
    case Restart::none: return QString();
    case Restart::starting: return QStringLiteral("Starting again what the reset stopped: ") + names + "...";
    case Restart::started: return QStringLiteral("Started again: ") + names;
    case Restart::failed:
        return QStringLiteral("Not started again: ") + names + QStringLiteral(" (") + restartError_ +
               QStringLiteral("). Start it here or in Daemon Status.");
    }
    return QString();
}

// Counts items only; excluded rows enter neither this count nor that of the failures.
int ResetConfirmationViewModel::successCount() const {
    int n = 0;
    for (const Item &item : items_) n += item.status == Status::success;
    return n;
}

int ResetConfirmationViewModel::failedCount() const {
    int n = 0;
    for (const Item &item : items_) n += item.status == Status::error;
    return n;
}

bool ResetConfirmationViewModel::hasWallet() const {
    for (const Item &item : items_)
        if (item.isWallet) return true;
    return false;
}

QString ResetConfirmationViewModel::verb() const {
    return hasWallet() ? QStringLiteral("deleted or moved") : QStringLiteral("deleted");
}

// With 3 done and 1 failed the header is partial, with 0 done and 4 failed it is failed. Before
// the end it stays on confirm, also while deleting.
ResetConfirmationViewModel::Header ResetConfirmationViewModel::header() const {
    if (!finished_) return Header::confirm;
    if (failedCount() == 0) return Header::success;
    // Nothing went through: not a partial success.
    return successCount() == 0 ? Header::failed : Header::partial;
}

QString resetItemCount(int n) { return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n); }

// The daemon reports errors as plain text, so the code is matched as written and the phrase in any
// case: "No such file or directory" counts as gone and the row as a success.
bool isAlreadyGone(const QString &error) {
    return error.contains(QLatin1String("ENOENT")) ||
           error.contains(QLatin1String("no such file or directory"), Qt::CaseInsensitive);
}

QStringList ResetConfirmationViewModel::previewPaths() const {
    QStringList out;
    for (const Item &item : items_) out.append(item.path);
    return out;
}

// Words for the three phases. Two items without a wallet read "The following 2 items will be
// deleted:" before the start.
QString ResetConfirmationViewModel::statusLine() const {
    if (!started_) return QStringLiteral("The following %1 will be %2:").arg(resetItemCount(rowCount())).arg(verb());
    if (!finished_) {
        if (stopping_) return QStringLiteral("Stopping binaries...");
        return QStringLiteral("Deleting: %1 / %2").arg(progressIndex_ + 1).arg(rowCount());
    }
    // With 4 done and 1 failed this gives "Deleted 4 items, 1 failed", or "Reset 4 items, 1
    // failed" with a wallet among them.
    QString line = (hasWallet() ? QStringLiteral("Reset") : QStringLiteral("Deleted")) + QLatin1Char(' ') +
                   resetItemCount(successCount());
    if (failedCount() >= 1) line += QStringLiteral(", %1 failed").arg(failedCount());
    return line;
}
