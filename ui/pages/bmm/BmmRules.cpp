/*
 * Decides when a bid may be placed, what amounts are accepted, and how bids and rounds are worded
 * and coloured on the BMM page. The functions work from their arguments and keep no state between
 * calls beyond constant patterns. Sync state is first copied into a BmmSyncState, from which the
 * blocking reasons are worked out. The outcome and state texts are also keys: outcomeTone and
 * historicStateTone compare them word for word, so a changed wording must be changed in both
 * places.
 */
#include "ui/pages/bmm/BmmRules.h"

#include "core/formats/TextCut.h"
#include "core/providers/chain/SyncProvider.h"

#include <QRegularExpression>
#include <cmath>
#include <set>

using bmm::v1::Bid;
using bmm::v1::Round;

namespace {

const QString kDash = QStringLiteral("\u2014");
const QChar kThinSpace(0x2009);
constexpr double kLargestMaxBid = 21'000'000.0;
// No bid transaction can pay more than every coin there is.
constexpr double kLargestBidSats = kLargestMaxBid * double(bmm_rules::kSatsPerCoin);

QString syncingText(double have, double of) {
    return QStringLiteral("Enforcer is syncing \u2014 %1 of %2 blocks").arg(qint64(have)).arg(qint64(of));
}

QString fromStd(const std::string &s) { return QString::fromStdString(s); }

// The digits of a magnitude, grouped; works for the magnitude of INT64_MIN too.
QString groupMagnitude(quint64 magnitude) {
    const QString digits = QString::number(magnitude);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: 1234567 breaks with 6 and
        // 3 left, giving 1, 234, 567. The i > 0 test keeps a space from leading a number such as
        // 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += kThinSpace;
        out += digits[i];
    }
    return out;
}

// Decimals a number's text carries, trailing zeros not counted; an exponent moves the point.
int decimalsOf(const QString &number) {
    QString mantissa = number;
    int exponent = 0;
    const int e = number.indexOf(QRegularExpression(QStringLiteral("[eE]")));
    if (e >= 0) {
        mantissa = number.left(e);
        exponent = number.mid(e + 1).toInt();
    }
    const int point = mantissa.indexOf(QLatin1Char('.'));
    QString fraction = point >= 0 ? mantissa.mid(point + 1) : QString();
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    // "1.50e-3" has the fraction "5" and exponent -3, so 1 + 3 = 4 decimals, as in 0.0015.
    // "1.25e1" gives 2 - 1 = 1, as in 12.5. A large exponent would go below zero, hence the max.
    return std::max(0, int(fraction.size()) - exponent);
}

// Negating INT64_MIN as a signed number overflows, so the subtraction is done unsigned, where it
// wraps to the right magnitude.
quint64 magnitudeOf(qint64 n) { return n < 0 ? quint64(0) - quint64(n) : quint64(n); }

} // namespace

BmmSyncState BmmSyncState::of(const SyncProvider &sync) {
    // The values are positional and must follow the order BmmSyncState expects.
    return {sync.mainchainSyncInfo(), sync.mainchainError(),      sync.enforcerSyncInfo(),
            sync.enforcerError(),     sync.chainSourceSyncInfo(), sync.chainSourceError()};
}

namespace bmm_rules {

// The first reason that applies is returned, and nullopt means bidding is open. Light mode skips
// the Bitcoin Core check and measures the enforcer against the wallet's chain source instead of
// its own headers.
std::optional<QString> bidBlockedReasonFor(const BmmSyncState &sync, bool isLight) {
    const auto hasText = [](const std::optional<QString> &e) { return e && !e->isEmpty(); };
    if (!isLight && (!sync.mainchain || hasText(sync.mainchainError)))
        return QStringLiteral("Waiting for Bitcoin Core");
    // Must come before the lines below, which dereference the enforcer's info.
    if (!sync.enforcer || hasText(sync.enforcerError)) return QStringLiteral("Waiting for the enforcer to start");
    if (isLight) return lightEnforcerBlockedReason(sync, *sync.enforcer);
    if (sync.enforcer->isSynced()) return std::nullopt;
    return syncingText(sync.enforcer->blocks, sync.enforcer->headers);
}

std::optional<QString> lightEnforcerBlockedReason(const BmmSyncState &sync, const SyncInfo &enforcer) {
    // A source at 0 blocks counts as not ready; otherwise an enforcer at 0 would pass the
    // comparison below as caught up.
    if (!sync.chainSource || (sync.chainSourceError && !sync.chainSourceError->isEmpty()) ||
        !(sync.chainSource->blocks > 0))
        return QStringLiteral("Waiting for the wallet chain source");
    if (enforcer.blocks >= sync.chainSource->blocks) return std::nullopt;
    return syncingText(enforcer.blocks, sync.chainSource->blocks);
}

std::vector<HistoricBid> historicBids(const std::optional<Round> &current, const std::vector<Round> &history) {
    std::set<std::string> seen;
    // Seeding the set with the current round keeps it out of the history rows.
    if (current) seen.insert(current->prev_main_hash());
    std::vector<HistoricBid> rows;
    for (const Round &round : history) {
        // Tested before the hash is recorded, so a round without our bids does not block a later
        // entry with the same hash that has some.
        if (round.our_bids().empty()) continue;
        // The last of our bids stands for the whole round, supplying the amount and the txid.
        const Bid &last = *round.our_bids().rbegin();
        if (!seen.insert(round.prev_main_hash()).second) continue;
        const std::string &result = round.result();
        // Any result other than the three below, an empty one included, keeps this text.
        QString state = QStringLiteral("Waiting for a miner");
        if (result == "won") state = QStringLiteral("Connected");
        else if (result == "lost") state = QStringLiteral("Not included");
        else if (result == "skipped") state = QStringLiteral("Skipped");
        HistoricBid row;
        row.roundId = fromStd(round.prev_main_hash());
        row.state = state;
        row.bidSats = last.bid_sats();
        row.worthSats = round.block_worth_sats();
        // Left unset when the round carries no profit, so profitLabel shows a dash and not "+0".
        if (round.has_profit()) row.profitSats = round.profit_sats();
        row.txid = fromStd(last.txid());
        if (result == "won") row.blockHash = fromStd(round.included_in_block());
        rows.push_back(std::move(row));
    }
    return rows;
}

QString groupDigits(qint64 n) { return (n < 0 ? QStringLiteral("-") : QString()) + groupMagnitude(magnitudeOf(n)); }

QString profitLabel(std::optional<qint64> profit) {
    // No profit is a dash, zero is "+0", and a loss of 1500 is a minus sign before the grouped 1
    // 500.
    if (!profit) return kDash;
    if (*profit < 0) return QStringLiteral("-") + groupMagnitude(magnitudeOf(*profit));
    return QStringLiteral("+") + groupDigits(*profit);
}

QString shortenHash(const QString &s) {
    if (s.isEmpty()) return kDash;
    if (s.size() < 17) return s;
    return cutText(s, 16, u"..");
}

QString shortenCriticalHash(const QString &s) {
    if (s.isEmpty()) return kDash;
    // Up to 8 characters are shown whole; the prefix is added either way, but not to the dash for
    // an empty hash.
    if (s.size() < 9) return QStringLiteral("h*") + s;
    return QStringLiteral("h*") + cutText(s, 8, u"..");
}

QString satsLabel(qint64 n) { return n == 0 ? kDash : groupDigits(n) + QStringLiteral(" sats"); }

QString blockLabel(const Round &round) {
    // A height below 1 means none is known, so the block's hash stands in, or a dash if that is
    // empty too.
    if (round.included_in_height() >= 1) return QString::number(round.included_in_height());
    return shortenHash(fromStd(round.included_in_block()));
}

qint64 minBidSats(double feeRateSatVb) {
    // NaN, infinite, zero and negative rates count as 0, which leaves the floor below to decide.
    const double rate = std::isfinite(feeRateSatVb) && feeRateSatVb > 0 ? feeRateSatVb : 0.0;
    // Rounded up so the bid does not fall short of the rate, and capped before the cast, since
    // converting a double too large for qint64 is undefined.
    const double sats = std::min(std::ceil(rate * double(kBidVbytes)), kLargestBidSats);
    // The floor equals 1 sat per vbyte: a rate of 0.5 still gives kBidVbytes.
    return std::max(qint64(sats), kBidVbytes);
}

QString btcText(qint64 sats) {
    const quint64 m = magnitudeOf(sats);
    // The sign is written apart because a whole part of 0 would lose it: -5 becomes -0.00000005.
    // Integer division avoids floating-point rounding.
    return QStringLiteral("%1%2.%3")
        .arg(sats < 0 ? QStringLiteral("-") : QString())
        .arg(m / quint64(kSatsPerCoin))
        .arg(m % quint64(kSatsPerCoin), 8, 10, QLatin1Char('0'));
}

// The order of the tests matters: a replaced or failed bid is reported as such even when it heads
// the list. The front of bids counts as the leader, so the caller must pass them highest first.
BmmStatus bidStatus(const Bid &bid, const std::vector<Bid> &bids) {
    if (!bid.replaced_by_txid().empty())
        return {QStringLiteral("Replaced by ") + shortenHash(fromStd(bid.replaced_by_txid())), VeskStatusTone::warning};
    if (bid.state() == "failed") return {QStringLiteral("Failed"), VeskStatusTone::error};
    if (!bids.empty() && bids.front().txid() == bid.txid()) return {QStringLiteral("Leading"), VeskStatusTone::success};
    return {QStringLiteral("Outbid"), VeskStatusTone::neutral};
}

QString outcomeOf(const Bid &bid, const Round &round) {
    if (!bid.replaced_by_txid().empty()) return QStringLiteral("Replaced");
    // The empty check keeps a bid without a txid from matching a round that has no winner yet. The
    // critical hash gets the same guard below.
    if (!bid.txid().empty() && bid.txid() == round.winner_txid()) return QStringLiteral("Won");
    if (bid.critical_hash().empty()) return QStringLiteral("Lost");
    if (bid.critical_hash() == round.winner_critical_hash()) return QStringLiteral("Won");
    return QStringLiteral("Lost");
}

VeskStatusTone outcomeTone(const QString &outcome) {
    if (outcome == QLatin1String("Won")) return VeskStatusTone::success;
    if (outcome == QLatin1String("Replaced")) return VeskStatusTone::warning;
    return VeskStatusTone::neutral;
}

VeskStatusTone historicStateTone(const QString &state) {
    if (state == QLatin1String("Connected")) return VeskStatusTone::success;
    if (state == QLatin1String("Not included")) return VeskStatusTone::error;
    if (state == QLatin1String("Waiting for a miner")) return VeskStatusTone::warning;
    return VeskStatusTone::neutral;
}

// Gives one of three results: notANumber for text that is no number, an error for a number out of
// bounds, or the value.
MaxBidInput parseMaxBid(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression special(QStringLiteral("^[+-]?(inf|infinity|nan)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString t = text.trimmed();
    MaxBidInput in;
    if (special.match(t).hasMatch()) {
        // "nan" and "-inf" get the lower-bound message, "inf" and "+infinity" the upper one.
        in.error = t.contains(QLatin1String("nan"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('-'))
                       ? QStringLiteral("Max bid must be above 0")
                       : QStringLiteral("Max bid must be at most 21000000 BTC");
        return in;
    }
    if (!number.match(t).hasMatch()) {
        in.notANumber = true;
        return in;
    }
    const double value = t.toDouble();
    // "1e999" matches the pattern but overflows to infinity, and "-1e999" to minus infinity, so
    // the sign picks the message.
    if (!std::isfinite(value) || value > kLargestMaxBid) {
        in.error = value < 0 ? QStringLiteral("Max bid must be above 0")
                             : QStringLiteral("Max bid must be at most 21000000 BTC");
        return in;
    }
    // Also catches text such as "1e-999", which underflows to 0.
    if (!(value > 0)) {
        in.error = QStringLiteral("Max bid must be above 0");
        return in;
    }
    // Counted on the text because a double does not keep the digits typed: 0.123456789 is refused,
    // while 0.100000000 passes as one decimal.
    if (decimalsOf(t) > 8) {
        in.error = QStringLiteral("Max bid can have at most 8 decimals");
        return in;
    }
    in.value = value;
    return in;
}

std::optional<qint64> parseBidSats(const QString &text) {
    // Eighteen digits fit in a qint64, so the conversion below cannot overflow. A minus sign, a
    // decimal point or an exponent fails the match.
    static const QRegularExpression whole(QStringLiteral("^[+]?\\d{1,18}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch()) return std::nullopt;
    const qint64 sats = t.toLongLong();
    // Zero passes the pattern, also as "000", and is refused here.
    if (sats <= 0) return std::nullopt;
    return sats;
}

} // namespace bmm_rules
