#pragma once

#include "core/classes/BaseViewModel.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class BinaryProvider;
class Logger;
class OrchestratorRPC;
class StreamSubscription;
class Timer;

// "1 item", "2 items".
QString resetItemCount(int n);
// The daemon's error for a file that was no longer there when it came to it.
bool isAlreadyGone(const QString &error);

// The state of a reset: the daemon gathers the files of the chosen deletions
// (GatherFilesToDelete), the user confirms, the daemon deletes them and
// reports each path (DeleteFiles). Only paths inside the executable's and
// this application's own folders are deleted (ResetScope); any other gathered
// row is shown as not deleted and sent back in the request's except list.
// What the daemon reports is shown per row, errors in its own words; rows it
// never reports end as failed. Each call has a time limit, and a stream that
// goes silent ends as failed, so the page never waits forever.
// The daemon stops what runs on the files before it deletes them; whatever
// ran before the deletion and no longer runs when it has ended (whatever the
// outcome) is started again, and a start that fails is said, with Start to
// try again.
class ResetConfirmationViewModel : public BaseViewModel {
    Q_OBJECT
public:
    enum class Status { pending, inProgress, success, error };
    enum class Header { confirm, success, partial, failed };
    // Why a row is shown the way it is.
    enum class Mark { none, outside, notPreviewed, notReported };
    // Starting again what the deletion stopped: none when nothing was.
    enum class Restart { none, starting, started, failed };

    struct Item {
        QString path;
        bool isWallet = false;
        Status status = Status::pending;
        Mark mark = Mark::none;
        // The daemon's words for a failed row.
        QString error;
    };

    static constexpr int kGatherLimitMs = 30'000;
    // A deletion stream that reports nothing for this long has failed.
    static constexpr int kStreamSilenceMs = 120'000;

    ResetConfirmationViewModel(std::vector<orchestrator::v1::SingleDeletion> deletions, std::shared_ptr<Logger> log,
                               QObject *parent = nullptr);
    ~ResetConfirmationViewModel() override;

    // Asks for the preview, once.
    void gather();
    // Starts the deletion of the previewed rows, once.
    void startDeletion();

    const std::vector<orchestrator::v1::SingleDeletion> &deletions() const { return deletions_; }
    bool gathering() const { return gathering_; }
    const std::optional<QString> &gatherError() const { return gatherError_; }
    // The rows to delete, in the daemon's order, then any it reported unasked.
    const QList<Item> &items() const { return items_; }
    // Gathered rows left alone because they lie outside our folders.
    const QList<Item> &excluded() const { return excluded_; }
    bool started() const { return started_; }
    bool finished() const { return finished_; }
    bool stopping() const { return stopping_; }
    // The stream's failure in words ("Reset delete stream failed: …"), none otherwise.
    const std::optional<QString> &streamError() const { return streamError_; }

    int rowCount() const { return int(items_.size()); }
    int successCount() const;
    int failedCount() const;
    bool hasWallet() const;
    // "deleted or moved" with wallet files among the rows, else "deleted".
    QString verb() const;
    Header header() const;
    // The paths the preview tree shows.
    QStringList previewPaths() const;
    // The line under the header for the current state.
    QString statusLine() const;
    // The back action is refused while the deletion runs.
    bool canLeave() const { return !started_ || finished_; }

    Restart restart() const { return restart_; }
    // The names of what is started again (or could not be), in start order.
    const QStringList &restartNames() const { return restartNames_; }
    const QString &restartError() const { return restartError_; }
    // The line that says it, empty for none.
    QString restartLine() const;
    // Tries again after a start that failed (the page's Start).
    void startAgain();

    void dispose() override;

    // An executable of the daemon's that was running.
    struct Running {
        QString name;
        QString displayName;
        int layer = 0;
    };

private:
    QCoro::Task<void> runGather();
    QCoro::Task<void> runDeletion(QStringList except);
    QCoro::Task<void> runRestart();
    // What the daemon runs, as far as our own state says (the daemon did not answer).
    QList<Running> runningAsProviderSees() const;
    void onFrame(const orchestrator::v1::DeleteFilesResponse &frame);
    void onStreamEnd(std::optional<QString> error);
    bool inScope(const orchestrator::v1::ResetFileInfo &file);

    const std::shared_ptr<OrchestratorRPC> rpc_;
    const std::shared_ptr<BinaryProvider> binaries_;
    const std::shared_ptr<Logger> log_;
    const std::vector<orchestrator::v1::SingleDeletion> deletions_;
    QMap<int, QStringList> folders_;
    bool gatherAsked_ = false;
    bool gathering_ = true;
    std::optional<QString> gatherError_;
    QList<Item> items_;
    QList<Item> excluded_;
    bool started_ = false;
    bool finished_ = false;
    bool stopping_ = false;
    int progressIndex_ = 0;
    std::optional<QString> streamError_;
    // What ran when the deletion started.
    QList<Running> runningBefore_;
    Restart restart_ = Restart::none;
    QStringList restartNames_;
    QString restartError_;
    std::shared_ptr<StreamSubscription> stream_;
    Timer *silence_;
};
