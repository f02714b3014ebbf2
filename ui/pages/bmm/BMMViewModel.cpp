/*
 * Feeds the bidding page from shared providers. Most getters work out their answer from a provider
 * on each call, while the two bid field texts and the error of the typed maximum are kept here. A
 * change in the bidding provider passes through onProviderChanged, which updates those texts
 * before it notifies; sync and node-mode changes just notify. Typing enters through setMaxBidText,
 * and startBidding consults the resulting error before it hands the command to the provider.
 */
#include "ui/pages/bmm/BMMViewModel.h"

#include "core/formats/ExplorerLinks.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/providers/chain/SidechainBMMProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"

#include <cmath>

using namespace bmm_rules;

// The node-mode and wallet-reader pointers may be null, so isLight and fundingWalletId test them
// before use.
BMMViewModel::BMMViewModel(QObject *parent)
    : BaseViewModel(parent), provider_(locator().get<SidechainBMMProvider>()), sync_(locator().get<SyncProvider>()),
      network_(locator().get<BitcoinNetworkInfo>()), nodeMode_(locator().maybeGet<NodeModeProvider>()),
      walletReader_(locator().maybeGet<WalletReaderProvider>()) {
    try {
        const SidechainPtr chain = locator().get<SidechainRPC>()->chain();
        chainName_ = chain->name();
        slot_ = chain->slot();
    } catch (const std::exception &) {
        // A client of no known sidechain: the page still shows the bids, without a name.
    }
    maxBidText_ = btcText(provider_->maxBidSats());
    minBidText_ = btcText(minBidSats());
    // Each connection is recorded so that dispose can cut it while this object still exists.
    listeners_ << connect(provider_.get(), &ChangeNotifier::changed, this, [this] { onProviderChanged(); });
    listeners_ << connect(sync_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
    if (nodeMode_)
        listeners_ << connect(nodeMode_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
}

bool BMMViewModel::running() const { return provider_->running(); }

// The provider's own error hides the last bid's error; the latter shows once the former is gone.
std::optional<QString> BMMViewModel::bmmError() const {
    if (provider_->error()) return provider_->error();
    return provider_->lastBidError();
}

std::optional<QString> BMMViewModel::streamNotice() const {
    if (!provider_->streamBroken()) return std::nullopt;
    return kStreamBrokenText;
}

// Without a node-mode provider the page counts as not light.
bool BMMViewModel::isLight() const { return nodeMode_ && nodeMode_->mode() == walletmanager::v1::NODE_MODE_LIGHT; }

std::optional<QString> BMMViewModel::bidBlockedReason() const {
    return bidBlockedReasonFor(BmmSyncState::of(*sync_), isLight());
}

std::optional<QString> BMMViewModel::fundingWalletId() const {
    if (!walletReader_) return std::nullopt;
    return walletReader_->resolveFundingWalletId(provider_->preferredFundingWalletId());
}

bool BMMViewModel::fundingWarning() const { return !fundingWalletId() || provider_->fundingBalanceTooLow(); }

// Tests the wallet before the balance, in the same order as fundingWarning, so that a missing
// wallet is not reported as a low balance. An unknown balance is written as 0.
QString BMMViewModel::fundingWarningLabel() const {
    if (!fundingWalletId()) return BMMProvider::kNoWalletText;
    return QStringLiteral("The wallet holds %1 BTC, under the max bid of %2 BTC")
        .arg(btcText(provider_->fundingBalanceSats().value_or(0)), btcText(provider_->maxBidSats()));
}

qint64 BMMViewModel::blockWorthSats() const {
    const auto &round = provider_->currentRound();
    return round ? round->block_worth_sats() : 0;
}

std::optional<bmm::v1::Bid> BMMViewModel::liveBid() const { return provider_->liveBid(); }

// Negative when the bid exceeds the worth: worth 10000 and bid 12000 give -2000. A worth of 0 also
// stands for having no round, so it yields 0 instead of a loss of the whole bid.
qint64 BMMViewModel::profitIfWon() const {
    const auto live = liveBid();
    const qint64 worth = blockWorthSats();
    if (!live || worth == 0) return 0;
    return worth - live->bid_sats();
}

QString BMMViewModel::currentCriticalHash() const {
    const auto live = liveBid();
    if (!live) return QStringLiteral("\u2014");
    return shortenCriticalHash(QString::fromStdString(live->critical_hash()));
}

// A live bid outranks the running state, so a bid that is still live after auto-bidding stops
// reads "Bid placed", not "Not bidding".
BmmStatus BMMViewModel::slotStatus() const {
    if (liveBid()) return {QStringLiteral("Bid placed"), VeskStatusTone::warning};
    if (running()) return {QStringLiteral("Assembling"), VeskStatusTone::info};
    return {QStringLiteral("Not bidding"), VeskStatusTone::neutral};
}

QString BMMViewModel::slotHint() const {
    const auto live = liveBid();
    if (live)
        return QStringLiteral("Waiting for a miner to commit to ") +
               shortenCriticalHash(QString::fromStdString(live->critical_hash()));
    // An empty hint makes the view hide its line; a running bidder needs no prompt to start.
    if (running()) return QString();
    return bidBlockedReason().value_or(QStringLiteral("Press Start auto-bidding to bid for the next block"));
}

std::vector<bmm::v1::Bid> BMMViewModel::currentBids() const { return provider_->currentBids(); }

std::vector<HistoricBid> BMMViewModel::historicRows() const {
    return historicBids(provider_->currentRound(), provider_->history());
}

// The namespace must be spelled out: inside the class the plain name finds this member, which
// takes no argument.
qint64 BMMViewModel::minBidSats() const { return bmm_rules::minBidSats(provider_->nextBlockFeeRateSatVb()); }

void BMMViewModel::setMaxBidText(const QString &text) {
    // The raw text is kept even when it is rejected, so the field goes on showing what was typed.
    maxBidText_ = text;
    MaxBidInput in = parseMaxBid(text);
    // A max below the min bid shown beside it would have bids placed for
    // less than the next block needs, without a word.
    if (in.value && std::llround(*in.value * 1e8) < minBidSats()) {
        in.error = belowMinBidText();
        in.value.reset();
    }
    const auto shownError = maxBidError_;
    // Stored before the provider is told: a change signal raised during that call would run
    // mirrorMaxBid and notify the views, which would otherwise still read the old error.
    maxBidError_ = in.error;
    if (in.value) provider_->setMaxBidAmount(*in.value);
    if (maxBidError_ != shownError) notifyListeners();
}

QString BMMViewModel::belowMinBidText() const {
    return QStringLiteral("Max bid must be at least the min bid, %1 BTC").arg(btcText(minBidSats()));
}

// The typed error comes first. The second test needs no typing: a max of 6000 accepted earlier
// becomes an error when the min bid reaches 7000, and that error goes away by itself when the min
// falls back.
std::optional<QString> BMMViewModel::maxBidError() const {
    if (maxBidError_) return maxBidError_;
    // A busier next block raises the min bid past a max taken before: the
    // daemon would go on bidding that max, which no miner takes.
    if (provider_->maxBidSats() < minBidSats()) return belowMinBidText();
    return std::nullopt;
}

void BMMViewModel::mirrorMaxBid() {
    // While the user's value waits to be pushed, their typing is never overwritten;
    // neither is a rejected amount, which stays with its error until corrected.
    if (provider_->boundsPushPending() || maxBidError_) return;
    const MaxBidInput in = parseMaxBid(maxBidText_);
    // Compares amounts, not texts, so "0.0002" stays as typed while the provider holds that same
    // amount. Text that gives no amount and carries no error is replaced.
    if (!in.value || *in.value != provider_->maxBidAmount()) maxBidText_ = btcText(provider_->maxBidSats());
}

// The texts are brought up to date before notifying, because views read them from their
// notification.
void BMMViewModel::onProviderChanged() {
    mirrorMaxBid();
    minBidText_ = btcText(minBidSats());
    notifyListeners();
}

QString BMMViewModel::txUrl(const QString &txid) const { return mempoolTxUrl(txid, network_->network()); }

QString BMMViewModel::blockUrl(const QString &hash) const { return mempoolBlockUrl(hash, network_->network()); }

void BMMViewModel::openTx(const QString &id) const {
    // Ids starting with "bid-" are the row ids BmmBidsTableModel makes for bids without a txid, so
    // there is no transaction to open.
    if (id.isEmpty() || id.startsWith(QLatin1String("bid-"))) return;
    openLink(txUrl(id));
}

void BMMViewModel::openLink(const QString &url) const { detach(openUrl(url), QStringLiteral("open explorer link")); }

QCoro::Task<void> BMMViewModel::startBidding() {
    // Refused while the max bid shows its error, which says why: the daemon
    // would bid under the min bid, or a max from before that the field no
    // longer shows.
    if (maxBidError()) co_return;
    co_await provider_->startBidding();
}

QCoro::Task<void> BMMViewModel::stopBidding() { return provider_->stopBidding(); }

QCoro::Task<void> BMMViewModel::bidManually(qint64 sats) { return provider_->bidManually(sats); }

QCoro::Task<void> BMMViewModel::clearHistory() { return provider_->clearHistory(); }

void BMMViewModel::setFundingWallet(const QString &walletId) { provider_->setFundingWalletId(walletId); }

QCoro::Task<bmm::v1::Round> BMMViewModel::roundBids(QString prevMainHash) {
    return provider_->roundBids(std::move(prevMainHash));
}

// Own connections are cut before the base class is disposed, so that no later provider change can
// notify through a disposed model. Clearing the list makes a repeated call find nothing left to
// disconnect.
void BMMViewModel::dispose() {
    for (const auto &c : std::as_const(listeners_)) disconnect(c);
    listeners_.clear();
    BaseViewModel::dispose();
}
