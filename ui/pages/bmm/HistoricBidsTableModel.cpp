/*
 * Shows past bids, one row per round, as a sortless list of table cells with a context menu per
 * row. setRows swaps in the whole list; headers and cells read it by position, while the menu
 * finds its row again through the round id that rowId gives out. Texts and tones come from
 * bmm_rules, and the menu entries act through callbacks set with setActions.
 */
#include "ui/pages/bmm/HistoricBidsTableModel.h"

#include "ui/pages/bmm/BmmCells.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/containers/VeskMenuItem.h"

using namespace bmm_rules;

void HistoricBidsTableModel::setRows(std::vector<HistoricBid> rows) { replaceRows(rows_, std::move(rows)); }

QList<VeskTableHeaderCell> HistoricBidsTableModel::headers() const {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QStringLiteral("State")},
            {QStringLiteral("Bid (sats)"), right},
            {QStringLiteral("Block fees (sats)"), right},
            {QStringLiteral("Profit (sats)"), right},
            {QStringLiteral("Mainchain txid")},
            {QStringLiteral("Mainchain block")}};
}

int HistoricBidsTableModel::rowCount(const QModelIndex &parent) const {
    // A flat table: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

// The cells stand in the order of headers(), and row must lie below rowCount().
QList<VeskTableCell> HistoricBidsTableModel::cells(int row, bool) const {
    const HistoricBid &r = rows_[row];
    std::optional<QColor> profitColor;
    // A missing profit leaves the colour unset; 0 is green and -1 takes the error colour.
    if (r.profitSats) profitColor = *r.profitSats < 0 ? VeskTheme::application().data().colors().error : profitGreen();
    return {
        bmm_cells::dot(r.state, historicStateTone(r.state)), bmm_cells::figure(groupDigits(r.bidSats)),
        bmm_cells::figure(groupDigits(r.worthSats)),         bmm_cells::figure(profitLabel(r.profitSats), profitColor),
        bmm_cells::shortId(shortenHash(r.txid), r.txid),     bmm_cells::shortId(shortenHash(r.blockHash), r.blockHash)};
}

QString HistoricBidsTableModel::rowId(int row) const { return rows_[row].roundId; }

QList<VeskMenuEntity *> HistoricBidsTableModel::contextMenuItems(const QString &rowId) const {
    QList<VeskMenuEntity *> items;
    for (const HistoricBid &r : rows_) {
        if (r.roundId != rowId) continue;
        // Each entry holds copies of the callbacks and ids, so an open menu survives a setRows.
        const Actions a = actions_;
        items << VeskMenuItem::text(QStringLiteral("See all bids for block"), [a, rowId] {
            if (a.showAllBids) a.showAllBids(rowId);
        });
        if (!r.txid.isEmpty())
            items << VeskMenuItem::text(QStringLiteral("View on explorer"), [a, txid = r.txid] {
                if (a.openLink && a.txUrl) a.openLink(a.txUrl(txid));
            });
        if (!r.blockHash.isEmpty())
            items << VeskMenuItem::text(QStringLiteral("View block on explorer"), [a, hash = r.blockHash] {
                if (a.openLink && a.blockUrl) a.openLink(a.blockUrl(hash));
            });
        break;
    }
    return items;
}
