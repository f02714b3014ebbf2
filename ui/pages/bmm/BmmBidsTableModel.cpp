/*
 * Presents bids, each paired with a status worked out beforehand, as a table in one of two column
 * layouts fixed at construction. setRows replaces the stored list through the base class, and
 * headers and cells then build the same columns in the same order. Menus work from a row id, so
 * contextMenuItems looks the bid up again by the txid that rowIdOf used as its id.
 */
#include "ui/pages/bmm/BmmBidsTableModel.h"

#include "ui/pages/bmm/BmmCells.h"
#include "ui/widgets/containers/VeskMenuItem.h"

#include <google/protobuf/util/message_differencer.h>

using namespace bmm_rules;

namespace {

QString text(const std::string &s) { return QString::fromStdString(s); }

} // namespace

// Protobuf messages have no equality operator, hence the differencer. The status is compared
// first, which spares the field-by-field comparison when it already differs.
bool BmmBidsTableModel::Row::operator==(const Row &other) const {
    return status == other.status && google::protobuf::util::MessageDifferencer::Equals(bid, other.bid);
}

BmmBidsTableModel::BmmBidsTableModel(Kind kind, QObject *parent) : VeskTableModel(parent), kind_(kind) {}

void BmmBidsTableModel::setRows(std::vector<Row> rows) { replaceRows(rows_, std::move(rows)); }

// The fallback id is positional: a bid without a txid in row 2 is "bid-2" and gets another id if
// it moves.
QString BmmBidsTableModel::rowIdOf(const bmm::v1::Bid &bid, int index) {
    return bid.txid().empty() ? QStringLiteral("bid-%1").arg(index) : text(bid.txid());
}

// Must stay in step with cells: six columns for the next block, five for a past round, which has
// no previous-block column.
QList<VeskTableHeaderCell> BmmBidsTableModel::headers() const {
    QList<VeskTableHeaderCell> h{{QStringLiteral("Bid (sats)"), Qt::AlignRight | Qt::AlignVCenter},
                                 {.name = QStringLiteral("Bidder"), .cutFirst = true},
                                 {QStringLiteral("Sidechain block (h*)")}};
    if (kind_ == Kind::nextBlock) h.append({.name = QStringLiteral("Prev mainchain block"), .cutFirst = true});
    h.append({.name = QStringLiteral("Mainchain txid"), .cutFirst = true});
    h.append({kind_ == Kind::nextBlock ? QStringLiteral("Status") : QStringLiteral("Outcome")});
    return h;
}

// The table is flat, so a valid parent, meaning a cell, has no children.
int BmmBidsTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QList<VeskTableCell> BmmBidsTableModel::cells(int row, bool) const {
    const Row &r = rows_[row];
    const bmm::v1::Bid &b = r.bid;
    QList<VeskTableCell> cells;
    cells << bmm_cells::figure(groupDigits(b.bid_sats()));
    VeskTableCell bidder;
    bidder.value = b.is_ours() ? QStringLiteral("You") : QStringLiteral("\u2014");
    cells << bidder;
    cells << bmm_cells::shortId(shortenCriticalHash(text(b.critical_hash())), text(b.critical_hash()));
    if (kind_ == Kind::nextBlock)
        cells << bmm_cells::shortId(shortenHash(text(b.prev_main_hash())), text(b.prev_main_hash()));
    cells << bmm_cells::shortId(shortenHash(text(b.txid())), text(b.txid()));
    // A replacement txid takes precedence over an error. With neither, copy stays empty and the
    // dot cell offers its status text instead.
    std::optional<QString> copy;
    if (kind_ == Kind::nextBlock) {
        if (!b.replaced_by_txid().empty()) copy = text(b.replaced_by_txid());
        else if (!b.error().empty()) copy = text(b.error());
    }
    cells << bmm_cells::dot(r.status.text, r.status.tone, copy);
    return cells;
}

QString BmmBidsTableModel::rowId(int row) const { return rowIdOf(rows_[row].bid, row); }

std::optional<bool> BmmBidsTableModel::rowHasMenu(const QString &rowId) const {
    return !rowId.startsWith(QLatin1String("bid-"));
}

QList<VeskMenuEntity *> BmmBidsTableModel::contextMenuItems(const QString &rowId) const {
    QList<VeskMenuEntity *> items;
    // Such an id matches no txid, so the search is skipped.
    if (rowId.startsWith(QLatin1String("bid-"))) return items;
    for (const Row &r : rows_) {
        if (text(r.bid.txid()) != rowId) continue;
        // The callback is copied into each action, so an action does not reach back into this
        // model when it runs. It may be unset, and calling an empty std::function throws, hence
        // the check inside each action.
        const auto open = openTx_;
        if (!r.bid.txid().empty())
            items << VeskMenuItem::text(QStringLiteral("View on explorer"), [open, id = rowId] {
                if (open) open(id);
            });
        if (!r.bid.replaced_by_txid().empty())
            items << VeskMenuItem::text(QStringLiteral("View replacement on explorer"),
                                        [open, id = text(r.bid.replaced_by_txid())] {
                                            if (open) open(id);
                                        });
        // The first match ends the search; an id that is no longer listed gives an empty menu.
        break;
    }
    return items;
}
