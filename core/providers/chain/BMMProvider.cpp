/*
 * Mirrors a bidding daemon's stream into local state and sends the page's bidding actions to it.
 * The stream supervisor hands each frame to apply(), which overwrites that state and notifies;
 * starting, stopping, clearing and manual bids pass through runAction(), where a failure becomes
 * text in error_. The paying wallet comes from resolveFundingWallet(), and when the resolved
 * wallet changes, the known balance is dropped and read anew. Replies can outlive the provider, so
 * coroutines that use it after a wait check a QPointer first.
 */
#include "core/providers/chain/BMMProvider.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/streams/StreamSupervisor.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/utils/Async.h"
#include "core/utils/Clock.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"
#include "core/utils/WholeSats.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace bmm::v1;

namespace {

constexpr double kSatsPerCoin = 100'000'000.0;

} // namespace

BMMProvider::BMMProvider(QObject *parent)
    : ChangeNotifier(parent), rpc_(locator().get<SidechainRPC>()), orchestrator_(locator().get<OrchestratorRPC>()),
      walletReader_(locator().maybeGet<WalletReaderProvider>()), log_(Logger::fromLocator()),
      sidechain_(rpc_->binaryType()) {
    fundingWalletId_ = resolveFundingWallet();
    if (walletReader_)
        readerListener_ =
            connect(walletReader_.get(), &ChangeNotifier::changed, this, [this] { detach(onWalletsChanged()); });
    // The supervisor's reconnect and watch callbacks hold their own copies of the client and
    // chain, so they need nothing from this object.
    const auto rpc = orchestrator_;
    const auto sidechain = sidechain_;
    auto *supervisor = new StreamSupervisor<WatchResponse>(
        log_, [this](const WatchResponse &frame) { apply(frame); }, [rpc] { rpc->recreateConnection(); },
        [rpc, sidechain] { return rpc->bmm.watch(sidechain); }, QStringLiteral("BMMProvider"), this);
    supervisor_ = supervisor;
    connect(supervisor, &StreamSupervisorBase::streamLost, this, [this] {
        // Only the first loss after a good frame notifies; further losses change nothing until
        // apply() clears the flag.
        if (streamBroken_) return;
        streamBroken_ = true;
        notifyListeners();
    });
    // Started after streamLost is connected, so that an early loss is not missed.
    supervisor->start();
    detach(refreshFundingBalance());
}

BMMProvider::~BMMProvider() = default;

// The default 0.0002 times 100,000,000 gives 20,000 sats; an amount that wholeSats() cannot turn
// into a count becomes 0.
qint64 BMMProvider::maxBidSats() const { return wholeSats(maxBidAmount_ * kSatsPerCoin).value_or(0); }

bool BMMProvider::boundsPushPending() const { return boundsPushTimer_ && boundsPushTimer_->isActive(); }

std::optional<Bid> BMMProvider::liveBid() const {
    if (!currentRound_) return std::nullopt;
    const auto &ours = currentRound_->our_bids();
    for (int i = ours.size() - 1; i >= 0; --i)
        if (ours[i].state() == "live") return ours[i];
    return std::nullopt;
}

std::vector<Bid> BMMProvider::currentBids() const {
    if (!currentRound_) return {};
    std::vector<Bid> bids(currentRound_->our_bids().begin(), currentRound_->our_bids().end());
    bids.insert(bids.end(), currentRound_->other_bids().begin(), currentRound_->other_bids().end());
    // The sort is stable and our bids were put in first, so at equal amounts ours come before the
    // others'.
    std::stable_sort(bids.begin(), bids.end(), [](const Bid &a, const Bid &b) { return a.bid_sats() > b.bid_sats(); });
    return bids;
}

std::optional<QString> BMMProvider::lastBidError() const {
    if (!currentRound_ || currentRound_->our_bids().empty()) return std::nullopt;
    const Bid &last = *currentRound_->our_bids().rbegin();
    if (last.state() != "failed" || last.error().empty()) return std::nullopt;
    return QString::fromStdString(last.error());
}

// An unknown balance does not count as too low. With a maximum of 20,000 sats, 19,999 is too low
// and 20,000 is enough.
bool BMMProvider::fundingBalanceTooLow() const { return fundingBalanceSats_ && *fundingBalanceSats_ < maxBidSats(); }

std::optional<QString> BMMProvider::resolveFundingWallet() const {
    if (!walletReader_) return std::nullopt;
    return walletReader_->resolveFundingWalletId(preferredFundingWalletId_);
}

void BMMProvider::setError(std::optional<QString> text) {
    error_ = std::move(text);
    notifyListeners();
}

void BMMProvider::apply(const WatchResponse &frame) {
    running_ = frame.running();
    // The daemon's choice of wallet is adopted.
    if (!frame.wallet_id().empty()) preferredFundingWalletId_ = QString::fromStdString(frame.wallet_id());
    // Worked out before currentRound_ is overwritten below. The previous main hash tells rounds
    // apart, so further frames of the same round do not cause another balance read.
    const bool newRound =
        frame.has_current() && (!currentRound_ || currentRound_->prev_main_hash() != frame.current().prev_main_hash());
    if (frame.has_current()) {
        currentRound_ = frame.current();
    } else {
        currentRound_.reset();
    }
    if (newRound) detach(refreshFundingBalance());
    history_.assign(frame.history().begin(), frame.history().end());
    nextBlockFeeRateSatVb_ = frame.next_block_fee_rate_sat_vb();
    // While the user's newer value waits to be pushed, the daemon's older one does not replace it.
    if (!boundsPushPending() && frame.max_bid_sats() > 0) maxBidAmount_ = double(frame.max_bid_sats()) / kSatsPerCoin;
    streamBroken_ = false;
    // Clears any earlier action's error and sends the frame's one notification, so it must come
    // after all fields are set.
    setError(std::nullopt);
}

QCoro::Task<void> BMMProvider::startBidding() {
    const std::optional<QString> walletId = resolveFundingWallet();
    if (!walletId) {
        setError(kNoWalletText);
        co_return;
    }
    co_await runAction(withUnaryTimeLimit(
        kCallLimitMs, [&] { return orchestrator_->bmm.start(maxBidSats(), sidechain_, *walletId); }));
}

QCoro::Task<bool> BMMProvider::runAction(QCoro::Task<void> call) {
    QPointer<BMMProvider> self(this);
    try {
        co_await std::move(call);
        // The next frame notifies.
        if (self) self->error_.reset();
        co_return true;
    } catch (...) {
        const QString text = extractConnectException(std::current_exception());
        if (self) self->setError(text);
    }
    co_return false;
}

QCoro::Task<void> BMMProvider::stopBidding() {
    co_await runAction(withUnaryTimeLimit(kCallLimitMs, [&] { return orchestrator_->bmm.stop(sidechain_); }));
}

QCoro::Task<void> BMMProvider::clearHistory() {
    co_await runAction(withUnaryTimeLimit(kCallLimitMs, [&] { return orchestrator_->bmm.clearHistory(sidechain_); }));
}

QCoro::Task<void> BMMProvider::bidManually(qint64 bidSats) {
    if (bidSats <= 0) {
        setError(kBadBidText);
        co_return;
    }
    const std::optional<QString> walletId = resolveFundingWallet();
    if (!walletId) {
        setError(kNoWalletText);
        co_return;
    }
    QPointer<BMMProvider> self(this);
    // The closure is a named local because a lambda coroutine reads its captures from the closure
    // object, which must live until the wait below ends. Capturing copies keeps the call
    // independent of the provider.
    auto bid = [rpc = orchestrator_, bidSats, sidechain = sidechain_, wallet = *walletId]() -> QCoro::Task<void> {
        co_await withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->bmm.createBid(bidSats, sidechain, wallet); });
    };
    const bool placed = co_await runAction(bid());
    if (placed && self) detach(self->refreshFundingBalance());
}

QCoro::Task<Round> BMMProvider::roundBids(QString prevMainHash) {
    return withUnaryTimeLimit(kCallLimitMs, [&] { return orchestrator_->bmm.roundBids(prevMainHash, sidechain_); });
}

void BMMProvider::setMaxBidAmount(double amount) {
    // isfinite() also turns away NaN, which would slip past both comparisons. The upper limit
    // comes to 2,100,000,000,000,000 sats, well inside a qint64.
    if (!std::isfinite(amount) || amount < 0 || amount > kLargestMaxBidAmount) {
        setError(kBadMaxBidText);
        return;
    }
    if (amount == maxBidAmount_) return;
    maxBidAmount_ = amount;
    if (!boundsPushTimer_) {
        boundsPushTimer_ = new Timer(this);
        boundsPushTimer_->setSingleShot(true);
        connect(boundsPushTimer_, &Timer::timeout, this, [this] {
            // running_ is read when the timer fires, not at the edit, so a bidder known to have
            // stopped in between is not started again.
            if (running_) detach(startBidding());
        });
    }
    // A run of edits sends one push, with the last value.
    boundsPushTimer_->start(kBoundsPushDelayMs);
    notifyListeners();
}

void BMMProvider::setFundingWalletId(std::optional<QString> walletId) {
    preferredFundingWalletId_ = std::move(walletId);
    fundingWalletId_ = resolveFundingWallet();
    // The old figure belongs to the former choice of wallet; dropping it before the notification
    // keeps it from being shown beside the new one.
    fundingBalanceSats_.reset();
    notifyListeners();
    detach(refreshFundingBalance());
    if (running_) detach(startBidding());
}

QCoro::Task<void> BMMProvider::refreshFundingBalance() {
    const std::optional<QString> walletId = resolveFundingWallet();
    if (!walletId) co_return;
    // Reads are numbered because replies can overtake each other: if reads 1 and 2 are out and 2
    // answers first, fundingReadShown_ becomes 2 and reply 1 is dropped because 1 < 2.
    const quint64 read = ++fundingReadsAsked_;
    QPointer<BMMProvider> self(this);
    const auto rpc = orchestrator_;
    const auto log = log_;
    try {
        const walletmanager::v1::GetBalanceResponse answer =
            co_await withUnaryTimeLimit(kCallLimitMs, [&] { return rpc->wallet.getBalance(*walletId); });
        if (!self) co_return;
        // The funding wallet changed meanwhile: this answer is about another one.
        if (self->resolveFundingWallet() != walletId) co_return;
        if (read < self->fundingReadShown_) co_return;
        self->fundingReadShown_ = read;
        const std::optional<qint64> sats = wholeSats(answer.confirmed_sats());
        if (!sats) {
            log->d(QStringLiteral("BMMProvider: read funding balance: not a number of sats"));
            self->fundingBalanceSats_.reset();
        } else {
            self->fundingBalanceSats_ = sats;
        }
        self->notifyListeners();
    } catch (...) {
        // A failed read is only logged: it leaves the last balance in place and does not touch
        // error_.
        log->d(QStringLiteral("BMMProvider: read funding balance: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> BMMProvider::onWalletsChanged() {
    QPointer<BMMProvider> self(this);
    const std::optional<QString> resolved = resolveFundingWallet();
    // The reader may notify for other reasons; only a different resolved wallet touches the
    // balance and the bidder.
    if (resolved != fundingWalletId_) {
        fundingWalletId_ = resolved;
        fundingBalanceSats_.reset();
        detach(refreshFundingBalance());
        if (running_) {
            if (!resolved) {
                co_await stopBidding();
                if (!self) co_return;
                // Set after the stop, because a successful stop clears error_ in runAction().
                self->setError(kNoWalletText);
            } else {
                co_await startBidding();
            }
        }
    }
    if (self) self->notifyListeners();
}

void BMMProvider::dispose() {
    disconnect(readerListener_);
    if (boundsPushTimer_) boundsPushTimer_->stop();
    // Taking the pointer out first makes a second dispose() skip the supervisor, whose own
    // dispose() is left to finish detached.
    if (auto *supervisor = std::exchange(supervisor_, nullptr)) detach(supervisor->dispose());
    ChangeNotifier::dispose();
}
