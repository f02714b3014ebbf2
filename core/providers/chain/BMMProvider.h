#pragma once

#include "bmm/v1/bmm.pb.h"
#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Logger;
class OrchestratorRPC;
class SidechainRPC;
class StreamSupervisorBase;
class Timer;
class WalletReaderProvider;

// Blind merged mining of the product's sidechain as the BMM page sees it. The
// daemon bids; this mirrors its Watch stream (running, the current round and
// its bids, history, fee rate, maximum bid), picks the wallet that pays and
// tracks its balance, and turns the page's actions into BMM calls. Actions
// never throw (roundBids excepted): a failure's text lands in error(), which
// the next frame clears. The stream runs from construction, in test mode too.
class BMMProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kBoundsPushDelayMs = 600;
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;
    static constexpr double kDefaultMaxBidAmount = 0.0002;
    // No amount of bitcoin is larger; it also keeps the satoshi count inside 64 bits.
    static constexpr double kLargestMaxBidAmount = 21'000'000.0;
    static inline const QString kNoWalletText =
        QStringLiteral("No wallet can fund a bid. A bid needs a wallet that can spend.");
    static inline const QString kBadMaxBidText =
        QStringLiteral("The maximum bid must be an amount between 0 and 21000000 BTC.");
    static inline const QString kBadBidText = QStringLiteral("A bid must be more than 0 sats.");

    ~BMMProvider() override;

    bool running() const { return running_; }
    double nextBlockFeeRateSatVb() const { return nextBlockFeeRateSatVb_; }
    double maxBidAmount() const { return maxBidAmount_; }
    // maxBidAmount in satoshis, halves rounded away from zero.
    qint64 maxBidSats() const;
    const std::optional<QString> &preferredFundingWalletId() const { return preferredFundingWalletId_; }
    const std::optional<QString> &fundingWalletId() const { return fundingWalletId_; }
    const std::optional<qint64> &fundingBalanceSats() const { return fundingBalanceSats_; }
    const std::optional<bmm::v1::Round> &currentRound() const { return currentRound_; }
    const std::vector<bmm::v1::Round> &history() const { return history_; }
    const std::optional<QString> &error() const { return error_; }
    // The Watch stream failed and no frame has come since: what the daemon
    // last sent may no longer hold. The supervisor keeps reconnecting.
    bool streamBroken() const { return streamBroken_; }

    bool boundsPushPending() const;
    // Our latest bid of the current round that is still live.
    std::optional<bmm::v1::Bid> liveBid() const;
    // Ours and the others' bids of the current round, highest first.
    std::vector<bmm::v1::Bid> currentBids() const;
    // The error of our last bid of the current round, when it failed with one.
    std::optional<QString> lastBidError() const;
    bool fundingBalanceTooLow() const;

    QCoro::Task<void> startBidding();
    QCoro::Task<void> stopBidding();
    QCoro::Task<void> bidManually(qint64 bidSats);
    QCoro::Task<void> clearHistory();
    // The bids of a past round; failures reach the caller.
    QCoro::Task<bmm::v1::Round> roundBids(QString prevMainHash);

    // A new maximum is pushed to a running bidder 600 ms after the last change.
    void setMaxBidAmount(double amount);
    void setFundingWalletId(std::optional<QString> walletId);
    QCoro::Task<void> refreshFundingBalance();

    void dispose() override;

protected:
    explicit BMMProvider(QObject *parent = nullptr);

private:
    void apply(const bmm::v1::WatchResponse &frame);
    QCoro::Task<void> onWalletsChanged();
    std::optional<QString> resolveFundingWallet() const;
    // A user action's call: true on success (error cleared), else its text in error().
    QCoro::Task<bool> runAction(QCoro::Task<void> call);
    void setError(std::optional<QString> text);

    std::shared_ptr<SidechainRPC> rpc_;
    std::shared_ptr<OrchestratorRPC> orchestrator_;
    std::shared_ptr<WalletReaderProvider> walletReader_;
    std::shared_ptr<Logger> log_;
    StreamSupervisorBase *supervisor_ = nullptr;
    orchestrator::v1::BinaryType sidechain_;
    bool running_ = false;
    double nextBlockFeeRateSatVb_ = 0;
    double maxBidAmount_ = kDefaultMaxBidAmount;
    std::optional<QString> preferredFundingWalletId_;
    std::optional<qint64> fundingBalanceSats_;
    // Funding balance reads in the order they were asked: an answer to an older
    // read that comes after a newer one's is out of date and dropped.
    quint64 fundingReadsAsked_ = 0;
    quint64 fundingReadShown_ = 0;
    Timer *boundsPushTimer_ = nullptr;
    std::optional<bmm::v1::Round> currentRound_;
    std::vector<bmm::v1::Round> history_;
    std::optional<QString> error_;
    bool streamBroken_ = false;
    std::optional<QString> fundingWalletId_;
    QMetaObject::Connection readerListener_;
};
