/*
 * Polls a chain's overview and presents its blocks, followed by the older ones loaded on demand,
 * as one list. The poll loop runs refresh, which tells listeners when the answer or the error
 * changed, or when the shown ages are due for a redraw. loadOlderBlocks extends the list
 * downwards, and after each changed overview trimOlderBlocks makes both parts join again. The
 * calls for single blocks, transactions and addresses go straight to the client under a time limit
 * and leave the model's state alone.
 */
#include "ui/pages/chainexplorer/ExplorerModel.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/utils/Clock.h"
#include "core/utils/ServiceLocator.h"
#include "ui/pages/chainexplorer/ExplorerCall.h"
#include "ui/viewmodels/PollLoop.h"

#include <QPointer>

using namespace explorer::v1;

// Should equal messages ever serialize differently, the cost is one extra redraw, as refreshPolled
// would take the answer for a changed one.
std::string explorerChangeKey(const google::protobuf::Message &answer) { return answer.SerializeAsString(); }

// Ages grow while the answer stays the same, so an unchanged poll still has to redraw now and
// then. Both times must come from the same clock.
bool ageRefreshDue(qint64 lastDrawMs, qint64 nowMs) { return nowMs - lastDrawMs >= ExplorerModel::kAgeRedrawMs; }

QString ExplorerModel::chainKey() {
    const std::shared_ptr<SidechainRPC> side = locator().get<SidechainRPC>();
    try {
        return side->chain()->registryKey();
    } catch (const std::exception &) {
        // Before the binary list is known the client's type still names the chain.
        return SidechainRPC::chainTipKey(side->binaryType()).value_or(QString());
    }
}

// The chain key is read once, here, and each call sends this copy. Polling is requested from
// construction on.
ExplorerModel::ExplorerModel(QObject *parent)
    : BaseViewModel(parent), rpc_(locator().get<OrchestratorRPC>()), chain_(chainKey()),
      lastDrawMs_(Clock::instance().elapsedMs()),
      poll_(new PollLoop([this] { return refresh(); }, {kPollMs, kCallLimitMs, QString()}, this)) {
    setShown(true);
}

std::vector<Block> ExplorerModel::blocks() const {
    std::vector<Block> all;
    all.reserve(std::size_t(blockCount()));
    if (overview_.value) all.insert(all.end(), overview_.value->blocks().begin(), overview_.value->blocks().end());
    all.insert(all.end(), olderBlocks_.begin(), olderBlocks_.end());
    return all;
}

int ExplorerModel::blockCount() const {
    return (overview_.value ? overview_.value->blocks_size() : 0) + int(olderBlocks_.size());
}

Mempool ExplorerModel::mempool() const { return overview_.value ? overview_.value->mempool() : Mempool(); }

// Index 0 is the first block of the overview. With 10 blocks there, index 12 is the third of
// olderBlocks_. The index must not be negative; one past the end throws.
const Block &ExplorerModel::blockAt(int index) const {
    const int top = overview_.value ? overview_.value->blocks_size() : 0;
    if (index < top) return overview_.value->blocks(index);
    return olderBlocks_.at(std::size_t(index - top));
}

// A queued start counts as polling, since the loop itself is still stopped until the event loop
// turns.
bool ExplorerModel::polling() const { return startQueued_ || !poll_->isStopped(); }

void ExplorerModel::setShown(bool shown) {
    shown_ = shown;
    if (!shown) {
        poll_->stop();
        return;
    }
    // Without the queued flag, two calls in the same turn would queue two starts.
    if (startQueued_ || !poll_->isStopped()) return;
    // The poll starts in the next turn of the event loop: the page that shows
    // the explorer is built and painted first, and the daemon that the
    // request wakes does not share the core with that turn.
    startQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the check, so that a start refused here can be queued again later.
            // The model may have been hidden or disposed since the call was queued.
            startQueued_ = false;
            if (shown_ && !isDisposed()) poll_->start();
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> ExplorerModel::refresh() {
    if (isDisposed()) co_return;
    QPointer<ExplorerModel> self(this);
    // Copied before the await because refreshPolled overwrites the overview, and trimOlderBlocks
    // needs the window as it was.
    std::vector<Block> previousTop;
    if (overview_.value) previousTop.assign(overview_.value->blocks().begin(), overview_.value->blocks().end());
    // The client and chain are captured by value, so the call does not depend on the model
    // outliving it.
    const auto call = [rpc = rpc_, chain = chain_] { return rpc->explorer.getOverview(chain); };
    const std::optional<PolledChange> change = co_await refreshPolled(this, overview_, error_, kCallLimitMs, call);
    // No change value means that another refresh was already out or the model is gone.
    if (!self || !change) co_return;
    switch (*change) {
    // Does not go through draw, so lastDrawMs_ stays and the age redraw is still measured from the
    // last draw.
    case PolledChange::failed: notifyListeners(); break;
    case PolledChange::answer:
        // Trimmed before listeners are told, so they read a list whose parts join.
        trimOlderBlocks(previousTop);
        draw();
        break;
    case PolledChange::errorCleared: draw(); break;
    case PolledChange::none:
        if (ageRefreshDue(lastDrawMs_, Clock::instance().elapsedMs())) draw();
        break;
    }
}

void ExplorerModel::draw() {
    lastDrawMs_ = Clock::instance().elapsedMs();
    notifyListeners();
}

void ExplorerModel::trimOlderBlocks(const std::vector<Block> &previousTop) {
    const auto &top = overview_.value->blocks();
    // An empty window has no lowest block to join to, so the older blocks stay as they are.
    if (top.empty()) return;
    // A new block moves the overview's window up: its lowest block leaves
    // it, and without it the loaded ones below would no longer join, so the
    // strip a person scrolled to older blocks would lose them and jump.
    std::vector<Block> below;
    const Block &newLowest = top[top.size() - 1];
    bool passed = false;
    // With none loaded below, the overview's window alone is the list.
    if (!olderBlocks_.empty())
        for (const Block &b : previousTop) {
            // Collects what followed the new lowest block in the old window. When 100 to 91
            // becomes 102 to 93, the walk passes 93 and keeps 92 and 91, ahead of the older blocks
            // from 90 down. If the new lowest block was not in the old window, nothing is
            // collected.
            if (passed) below.push_back(b);
            else passed = b.height() == newLowest.height() && b.hash() == newLowest.hash();
        }
    below.insert(below.end(), olderBlocks_.begin(), olderBlocks_.end());
    // Signed, so that a lowest height of 0 expects -1, which no block has, instead of wrapping
    // round.
    qint64 expected = qint64(newLowest.height()) - 1;
    std::size_t kept = 0;
    // Keeps the unbroken run of heights and stops at the first gap. A window that jumped to 130 to
    // 121 expects 120, so older blocks starting at 90 are all dropped.
    while (kept < below.size() && qint64(below[kept].height()) == expected) {
        ++kept;
        --expected;
    }
    below.resize(kept);
    olderBlocks_ = std::move(below);
    const Block &lowest = kept ? olderBlocks_.back() : newLowest;
    // Worked out anew, because dropping blocks can mean there is more to load again.
    reachedStart_ = lowest.height() == 0;
}

QCoro::Task<void> ExplorerModel::loadOlderBlocks() {
    if (loadingOlder_ || reachedStart_ || isDisposed()) co_return;
    const int count = blockCount();
    // Height 0 must stop here, as the unsigned subtraction below would wrap. An empty list also
    // counts as the end until a changed overview brings blocks.
    if (count == 0 || blockAt(count - 1).height() == 0) {
        reachedStart_ = true;
        co_return;
    }
    loadingOlder_ = true;
    QPointer<ExplorerModel> self(this);
    // The highest height wanted: with 91 as the lowest block held, the request passes 90.
    const quint32 before = blockAt(count - 1).height() - 1;
    const auto call = [rpc = rpc_, chain = chain_, before] { return rpc->explorer.listBlocks(chain, before); };
    const ExplorerOutcome<std::vector<Block>> outcome = co_await explorerOutcome(kCallLimitMs, call);
    if (!self) co_return;
    // Cleared before the outcome is looked at, so a failed load can be tried again.
    loadingOlder_ = false;
    if (outcome.failure) {
        // Shares error_ with the poll, so the next successful refresh clears it.
        error_ = outcome.failure;
        notifyListeners();
        co_return;
    }
    const std::vector<Block> &answer = *outcome.answer;
    // An answer without blocks is taken as the start of the chain, which ends further loading.
    if (answer.empty()) {
        reachedStart_ = true;
        notifyListeners();
        co_return;
    }
    appendOlder(answer);
}

void ExplorerModel::appendOlder(const std::vector<Block> &answer) {
    // Taken as it comes, also when a refresh trimmed the list while this load
    // was out: the next changed overview trims again whatever no longer joins.
    olderBlocks_.insert(olderBlocks_.end(), answer.begin(), answer.end());
    // The list cannot be empty here, as the caller has already returned on an empty answer.
    reachedStart_ = olderBlocks_.back().height() == 0;
    notifyListeners();
}

// Hands back the task of explorerCall, and a failure is thrown to whoever awaits it. The arguments
// are copied into the lambda because this function returns before the answer is in.
QCoro::Task<GetBlockResponse> ExplorerModel::block(std::optional<QString> hash, std::optional<quint32> height) {
    return explorerCall(kCallLimitMs, [rpc = rpc_, chain = chain_, hash, height] {
        return rpc->explorer.getBlock(chain, hash, height);
    });
}

QCoro::Task<Transaction> ExplorerModel::transaction(QString txid) {
    return explorerCall(kCallLimitMs,
                        [rpc = rpc_, chain = chain_, txid] { return rpc->explorer.getTransaction(chain, txid); });
}

QCoro::Task<GetAddressResponse> ExplorerModel::address(QString address) {
    return explorerCall(kCallLimitMs,
                        [rpc = rpc_, chain = chain_, address] { return rpc->explorer.getAddress(chain, address); });
}

QCoro::Task<QString> ExplorerModel::signedTransaction(QString txid) {
    return explorerCall(kCallLimitMs,
                        [rpc = rpc_, chain = chain_, txid] { return rpc->explorer.getSignedTransaction(chain, txid); });
}

QCoro::Task<BroadcastTransactionResponse> ExplorerModel::broadcastTransaction(QString signedTransaction) {
    // Sending has a time limit of its own, apart from the one for reads.
    return explorerCall(kBroadcastLimitMs, [rpc = rpc_, chain = chain_, signedTransaction] {
        return rpc->explorer.broadcastTransaction(chain, signedTransaction);
    });
}

QCoro::Task<RebroadcastTransactionResponse> ExplorerModel::rebroadcastTransaction(QString txid) {
    return explorerCall(kBroadcastLimitMs, [rpc = rpc_, chain = chain_, txid] {
        return rpc->explorer.rebroadcastTransaction(chain, txid);
    });
}

void ExplorerModel::dispose() {
    // Stops the poll before the base class is disposed; a start still queued then finds the model
    // not shown and does nothing.
    setShown(false);
    BaseViewModel::dispose();
}
