#pragma once

#include "core/classes/NetworkExtensions.h"
#include "explorer/v1/explorer.pb.h"

#include <QString>
#include <optional>

// The texts the explorer's views share: relative ages, amounts, shortened ids,
// kind labels, and the rules for what a chain offers.
namespace ExplorerFormat {

// "" below 1; "just now" under a minute (also for a time ahead of now); else
// "N minute(s) ago", "N hour(s) ago" up to 23 hours, then "N day(s) ago".
QString age(qint64 blockTimeSeconds, qint64 nowSeconds);
// The same against the program's clock.
QString age(qint64 blockTimeSeconds);
// The second (after nowSeconds) at which that age next reads otherwise;
// none for no time.
std::optional<qint64> nextAgeChange(qint64 blockTimeSeconds, qint64 nowSeconds);
// "—" for 0, else the amount in the user's unit.
QString amount(qint64 sats);
// A string of a reply (UTF-8) as text.
QString text(const std::string &s);
// Fewer than 21 characters unchanged; else the first 8, "…" and the last 8.
QString shorten(const QString &text);
// "No transactions", "1 transaction", "N transactions".
QString transactionCount(quint64 n);
// "Deposit", "Withdrawal", else "Transfer".
QString kindLabel(explorer::v1::Kind kind);
// "Unconfirmed", or "Block N" with " · " and its age when there is one.
QString statusOf(const explorer::v1::Activity &activity);
// The sum of the outputs plus the mainchain fee of each withdrawal output.
qint64 paidOut(const explorer::v1::Transaction &transaction);

// Chains whose node takes a transaction in its JSON form.
bool supportsBroadcast(const QString &chain);
// An unconfirmed, non-deposit transaction of such a chain.
bool transactionHasActions(const QString &chain, const explorer::v1::Transaction &transaction);

// Why a pasted signed transaction cannot be sent, or nothing when it is a JSON object.
std::optional<QString> signedTransactionProblem(const QString &text);

// The public parent-chain block explorer's name, for "View on …".
QString parentExplorerName(BitcoinNetwork network);

} // namespace ExplorerFormat
