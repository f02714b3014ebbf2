#pragma once

#include "core/classes/BaseViewModel.h"
#include "ui/pages/bmm/BmmRules.h"

#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class BitcoinNetworkInfo;
class NodeModeProvider;
class SidechainBMMProvider;
class SyncProvider;
class WalletReaderProvider;

// The state behind the blind-merged-mining page: mirrors the sidechain's BMM
// provider, the sync state and (when registered) the node mode, and turns
// them into the page's texts and tones. It keeps the two bid fields: the
// maximum bid the user types (sent to the provider only when it is a valid
// amount, otherwise held with its error until corrected) and the minimum bid
// derived from the fee rate. Everything it sends goes through the provider.
class BMMViewModel : public BaseViewModel {
    Q_OBJECT
public:
    static inline const QString kStreamBrokenText = QStringLiteral(
        "The daemon's BMM updates stopped. Reconnecting; until they resume, the figures below may be out "
        "of date.");

    explicit BMMViewModel(QObject *parent = nullptr);

    const QString &chainName() const { return chainName_; }
    int slot() const { return slot_; }

    bool running() const;
    std::optional<QString> bmmError() const;
    // While the daemon's BMM stream is broken: that the figures may be out of
    // date and that it is reconnecting.
    std::optional<QString> streamNotice() const;
    bool isLight() const;
    std::optional<QString> bidBlockedReason() const;
    bool canBid() const { return !bidBlockedReason(); }
    std::optional<QString> fundingWalletId() const;
    bool fundingWarning() const;
    QString fundingWarningLabel() const;
    qint64 blockWorthSats() const;
    std::optional<bmm::v1::Bid> liveBid() const;
    qint64 profitIfWon() const;
    QString currentCriticalHash() const;
    BmmStatus slotStatus() const;
    QString slotHint() const;
    std::vector<bmm::v1::Bid> currentBids() const;
    std::vector<HistoricBid> historicRows() const;
    BmmStatus bidStatus(const bmm::v1::Bid &bid) const { return bmm_rules::bidStatus(bid, currentBids()); }
    // The least a bid pays now, in whole sats.
    qint64 minBidSats() const;

    // The maximum-bid field: what it should show, and the error under it: the
    // typed text's, else the one of a max the min bid has risen past.
    const QString &maxBidText() const { return maxBidText_; }
    std::optional<QString> maxBidError() const;
    // Every edit of the field. A valid amount goes to the provider; anything
    // else sends nothing.
    void setMaxBidText(const QString &text);
    const QString &minBidText() const { return minBidText_; }

    QString txUrl(const QString &txid) const;
    QString blockUrl(const QString &hash) const;
    // Opens a transaction on the explorer; nothing for an empty id or a row without a txid.
    void openTx(const QString &id) const;
    // Opens a link without waiting; a failure changes nothing on the page.
    void openLink(const QString &url) const;

    QCoro::Task<void> startBidding();
    QCoro::Task<void> stopBidding();
    QCoro::Task<void> bidManually(qint64 sats);
    QCoro::Task<void> clearHistory();
    void setFundingWallet(const QString &walletId);
    // The bids of a past round; failures reach the caller.
    QCoro::Task<bmm::v1::Round> roundBids(QString prevMainHash);

    void dispose() override;

private:
    void onProviderChanged();
    void mirrorMaxBid();
    QString belowMinBidText() const;

    const std::shared_ptr<SidechainBMMProvider> provider_;
    const std::shared_ptr<SyncProvider> sync_;
    const std::shared_ptr<BitcoinNetworkInfo> network_;
    // Optional: only some set-ups register them.
    const std::shared_ptr<NodeModeProvider> nodeMode_;
    const std::shared_ptr<WalletReaderProvider> walletReader_;
    QString chainName_;
    int slot_ = 0;
    QString maxBidText_;
    std::optional<QString> maxBidError_;
    QString minBidText_;
    QList<QMetaObject::Connection> listeners_;
};
