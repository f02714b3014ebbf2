#pragma once

#include "bmm/v1/bmm.pb.h"
#include "core/providers/chain/SyncInfo.h"
#include "ui/widgets/components/VeskStatusDot.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class SyncProvider;

// The rules of the blind-merged-mining page that need no provider: texts,
// tones and the minimum bid. Pure, so the page and the tests share them.

// What bidding needs of the sync state, copied out of the sync provider.
struct BmmSyncState {
    std::optional<SyncInfo> mainchain;
    std::optional<QString> mainchainError;
    std::optional<SyncInfo> enforcer;
    std::optional<QString> enforcerError;
    std::optional<SyncInfo> chainSource;
    std::optional<QString> chainSourceError;

    static BmmSyncState of(const SyncProvider &sync);
};

// One row of the historic-bids table: what our last bid of a past round came to.
struct HistoricBid {
    QString roundId;
    QString state;
    qint64 bidSats = 0;
    qint64 worthSats = 0;
    std::optional<qint64> profitSats;
    QString txid;
    QString blockHash;

    bool operator==(const HistoricBid &) const = default;
};

struct BmmStatus {
    QString text;
    VeskStatusTone tone = VeskStatusTone::neutral;
    bool operator==(const BmmStatus &) const = default;
};

namespace bmm_rules {

inline constexpr qint64 kSatsPerCoin = 100'000'000;
// A bid transaction's size in vbytes: the minimum bid pays at least this many sats.
inline constexpr qint64 kBidVbytes = 188;

// Why a bid cannot be placed now, none when it can.
std::optional<QString> bidBlockedReasonFor(const BmmSyncState &sync, bool isLight);
std::optional<QString> lightEnforcerBlockedReason(const BmmSyncState &sync, const SyncInfo &enforcer);

std::vector<HistoricBid> historicBids(const std::optional<bmm::v1::Round> &current,
                                      const std::vector<bmm::v1::Round> &history);

// Groups of three digits joined by a thin space (U+2009), in every locale.
QString groupDigits(qint64 n);
QString profitLabel(std::optional<qint64> profit);
QString shortenHash(const QString &s);
QString shortenCriticalHash(const QString &s);
QString satsLabel(qint64 n);
QString blockLabel(const bmm::v1::Round &round);

// The least a bid pays at a fee rate in sat/vB; a rate below 0 or not finite counts as 0.
qint64 minBidSats(double feeRateSatVb);
// Satoshis as BTC with exactly eight decimals ("0.00000188").
QString btcText(qint64 sats);

BmmStatus bidStatus(const bmm::v1::Bid &bid, const std::vector<bmm::v1::Bid> &bids);
QString outcomeOf(const bmm::v1::Bid &bid, const bmm::v1::Round &round);
VeskStatusTone outcomeTone(const QString &outcome);
VeskStatusTone historicStateTone(const QString &state);

// The maximum-bid field's text read as BTC. `notANumber` for text that is no
// number at all; otherwise either a value the daemon may get (finite, above 0,
// at most 21,000,000 BTC with at most 8 decimals) or the error to show.
struct MaxBidInput {
    bool notANumber = false;
    std::optional<double> value;
    std::optional<QString> error;
};
MaxBidInput parseMaxBid(const QString &text);

// A manual bid's text as whole sats above 0, none otherwise.
std::optional<qint64> parseBidSats(const QString &text);

} // namespace bmm_rules
