/*
 * Turns the numbers and enums of explorer replies into short texts and holds the rules for what a
 * chain offers. Nothing is stored here; the one-argument age reads the program's clock, and
 * statusOf does so through it. The two-argument age and nextAgeChange must keep the same steps of
 * minutes, hours and days, or a view would redraw at the wrong moment.
 */
#include "ui/pages/chainexplorer/ExplorerFormat.h"

#include "core/config/KnownChains.h"
#include "core/formats/ExplorerLinks.h"
#include "core/formats/TextCut.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/utils/Clock.h"
#include "core/utils/JsonText.h"

#include <nlohmann/json.hpp>

namespace ExplorerFormat {

namespace {
QString counted(qint64 n, const char *one, const char *many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many) + QStringLiteral(" ago");
}
// A pasted transaction is small; this only bounds what is read.
constexpr std::size_t kMaxSignedTransactionBytes = 4 * 1024 * 1024;
} // namespace

QString age(qint64 blockTimeSeconds, qint64 nowSeconds) {
    // No time gives an empty text, which statusOf relies on to leave out its separator.
    if (blockTimeSeconds < 1) return {};
    // A block time ahead of the clock counts as 0 minutes. Division rounds down, so 119 seconds is
    // still 1 minute.
    const qint64 minutes = nowSeconds > blockTimeSeconds ? (nowSeconds - blockTimeSeconds) / 60 : 0;
    if (minutes < 1) return QStringLiteral("just now");
    if (minutes < 60) return counted(minutes, "minute", "minutes");
    const qint64 hours = minutes / 60;
    if (hours < 24) return counted(hours, "hour", "hours");
    // Whole days only: 47 hours reads "1 day ago".
    return counted(hours / 24, "day", "days");
}

QString age(qint64 blockTimeSeconds) { return age(blockTimeSeconds, Clock::instance().nowMs() / 1000); }

std::optional<qint64> nextAgeChange(qint64 blockTimeSeconds, qint64 nowSeconds) {
    if (blockTimeSeconds < 1) return std::nullopt;
    // Clamped as in age: a block ahead of the clock changes a minute after its own time.
    const qint64 since = std::max<qint64>(0, nowSeconds - blockTimeSeconds);
    // Whole minutes, then whole hours from the first hour, whole days from the first day.
    const qint64 unit = since < 3600 ? 60 : since < 86400 ? 3600 : 86400;
    // Adding 1 makes the result later than now even on an exact step. Block time 1000 and now 1090
    // give 90 seconds, unit 60, so 1000 + 2 * 60 = 1120, when "1 minute ago" becomes "2 minutes
    // ago".
    return blockTimeSeconds + (since / unit + 1) * unit;
}

QString text(const std::string &s) { return QString::fromStdString(s); }

QString amount(qint64 sats) {
    if (sats == 0) return QStringLiteral("—");
    return BitcoinFormatting::formatSatsWithUnit(sats);
}

QString shorten(const QString &text) {
    // The short form has 17 characters, so a cut saves at least 4.
    if (text.size() < 21) return text;
    return cutTextMiddle(text, 8);
}

QString transactionCount(quint64 n) {
    if (n == 0) return QStringLiteral("No transactions");
    if (n == 1) return QStringLiteral("1 transaction");
    return QString::number(n) + QStringLiteral(" transactions");
}

QString kindLabel(explorer::v1::Kind kind) {
    switch (kind) {
    case explorer::v1::KIND_DEPOSIT: return QStringLiteral("Deposit");
    case explorer::v1::KIND_WITHDRAWAL: return QStringLiteral("Withdrawal");
    default: return QStringLiteral("Transfer");
    }
}

QString statusOf(const explorer::v1::Activity &activity) {
    if (!activity.confirmed()) return QStringLiteral("Unconfirmed");
    QString text = QStringLiteral("Block ") + QString::number(activity.block_height());
    const QString when = age(activity.block_time());
    if (!when.isEmpty()) text += QStringLiteral(" · ") + when;
    return text;
}

qint64 paidOut(const explorer::v1::Transaction &transaction) {
    qint64 total = 0;
    for (const auto &out : transaction.outputs()) {
        total += out.value_sats();
        // The fee is held apart from the output's value. A withdrawal of 1000 with a fee of 50 and
        // a plain output of 300 come to 1350.
        if (out.content_type() == "withdrawal") total += out.main_fee_sats();
    }
    return total;
}

bool supportsBroadcast(const QString &chain) {
    const KnownChain *row = knownChainByJsonKey(chain);
    // A key that matches no known chain gives a null row and counts as unsupported.
    return row && row->explorerBroadcast;
}

bool transactionHasActions(const QString &chain, const explorer::v1::Transaction &transaction) {
    return supportsBroadcast(chain) && !transaction.confirmed() && transaction.kind() != explorer::v1::KIND_DEPOSIT;
}

std::optional<QString> signedTransactionProblem(const QString &text) {
    // Checked before parsing, so blank input gets its own message instead of the one for invalid
    // JSON.
    if (text.trimmed().isEmpty()) return QStringLiteral("Paste a signed transaction.");
    // The depth-limited reader: a deeply nested paste is refused, never recursed into.
    const std::optional<JsonText::Json> json = JsonText::tryParse(text.toStdString(), kMaxSignedTransactionBytes);
    if (!json) return QStringLiteral("The signed transaction contains invalid JSON.");
    // Valid JSON of another type, such as an array or a bare number, is refused here.
    if (!json->is_object()) return QStringLiteral("The signed transaction must be a JSON object.");
    return std::nullopt;
}

// Keeps what stands before the first slash, so a host followed by a path gives the host alone.
QString parentExplorerName(BitcoinNetwork network) { return explorerHost(network).section(QLatin1Char('/'), 0, 0); }

} // namespace ExplorerFormat
