#pragma once

#include "core/classes/BaseViewModel.h"
#include "explorer/v1/explorer.pb.h"
#include "ui/pages/chainexplorer/ExplorerCall.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class OrchestratorRPC;
class PollLoop;

// The blocks the strip shows after "Next", and the mempool "Next" stands for.
class ExplorerBlockSource {
public:
    virtual ~ExplorerBlockSource() = default;
    virtual int blockCount() const = 0;
    virtual const explorer::v1::Block &blockAt(int index) const = 0;
    virtual explorer::v1::Mempool mempool() const = 0;
};

// Whether an unchanged overview should redraw anyway so relative ages move
// on: 60 s or more since the last redraw (monotonic milliseconds).
bool ageRefreshDue(qint64 lastDrawMs, qint64 nowMs);

// The block explorer's chain view: the daemon's overview of this chain, polled
// every 3 s while the explorer is on screen, older blocks paged in for the
// block strip, and the explorer's other lookups, all naming this chain.
// Listeners hear only of a changed overview, a cleared error, older blocks,
// a failure, and once a minute of an unchanged overview (ages).
class ExplorerModel : public BaseViewModel, public ExplorerBlockSource {
    Q_OBJECT
public:
    static constexpr int kPollMs = 3000;
    static constexpr int kAgeRedrawMs = 60000;
    static constexpr int kCallLimitMs = 10000;
    static constexpr int kBroadcastLimitMs = 30000;

    // Polls from here on: the first GetOverview goes out in the next turn of the event loop.
    explicit ExplorerModel(QObject *parent = nullptr);

    const QString &chain() const { return chain_; }
    const std::optional<explorer::v1::GetOverviewResponse> &overview() const { return overview_.value; }
    const std::optional<QString> &error() const { return error_; }
    // The overview's blocks, then the older ones: the strip's cards after "Next".
    std::vector<explorer::v1::Block> blocks() const;
    int blockCount() const override;
    const explorer::v1::Block &blockAt(int index) const override;
    explorer::v1::Mempool mempool() const override;
    bool reachedStart() const { return reachedStart_; }
    bool loadingOlder() const { return loadingOlder_; }
    bool refreshing() const { return overview_.refreshing; }
    bool polling() const;

    // Starts (refreshing in the next turn of the event loop) or stops the 3 s
    // poll; a repeat does nothing. Hidden again before that turn, it asks nothing.
    void setShown(bool shown);
    // One overview request at a time; a call while one is out is dropped. Never fails.
    QCoro::Task<void> refresh();
    // Up to 20 blocks below the lowest one; one at a time, none at height 0. Never fails.
    QCoro::Task<void> loadOlderBlocks();

    // Thin lookups; a failure reaches the caller.
    QCoro::Task<explorer::v1::GetBlockResponse> block(std::optional<QString> hash, std::optional<quint32> height);
    QCoro::Task<explorer::v1::Transaction> transaction(QString txid);
    QCoro::Task<explorer::v1::GetAddressResponse> address(QString address);
    QCoro::Task<QString> signedTransaction(QString txid);
    QCoro::Task<explorer::v1::BroadcastTransactionResponse> broadcastTransaction(QString signedTransaction);
    QCoro::Task<explorer::v1::RebroadcastTransactionResponse> rebroadcastTransaction(QString txid);

    void dispose() override;

    // This application's chain key: the sidechain client's registry key.
    static QString chainKey();

private:
    // Keeps the loaded blocks below a changed overview: where some were
    // loaded, those of the overview before it that fell out below its window
    // go first, so that the list goes on joining it; from the first block that does not join,
    // the rest is dropped. `previousTop`: the blocks of the overview before.
    void trimOlderBlocks(const std::vector<explorer::v1::Block> &previousTop);
    void draw();
    // Appends the blocks of an older-blocks answer to the list as it stands.
    void appendOlder(const std::vector<explorer::v1::Block> &answer);

    const std::shared_ptr<OrchestratorRPC> rpc_;
    const QString chain_;
    PolledAnswer<explorer::v1::GetOverviewResponse> overview_;
    std::optional<QString> error_;
    std::vector<explorer::v1::Block> olderBlocks_;
    bool reachedStart_ = false;
    bool loadingOlder_ = false;
    bool shown_ = false;
    bool startQueued_ = false;
    qint64 lastDrawMs_ = 0;
    // Calls refresh(), which takes its own answers and failures in: one that
    // was out when the explorer was hidden is still taken in.
    PollLoop *poll_;
};
