/*
 * Feeds the auctions table from a shared, immutable list of entries. setRows() swaps in a new list
 * and picks the smallest notice the view needs; headers() and cells() describe the same six
 * columns in the same order. Cells show shortened identifiers, while row ids and copied values
 * stay whole. The context menu passes the chosen entry to the callbacks given at construction.
 */
#include "app/pages/dutchauction/DutchAuctionTableModel.h"

#include "app/pages/assetparts/AuctionStatusLabel.h"
#include "core/formats/TextCut.h"
#include "ui/widgets/containers/VeskMenuItem.h"

DutchAuctionTableModel::DutchAuctionTableModel(OnAuction showDetails, OnAuction placeBid, QObject *parent)
    : VeskTableModel(parent), showDetails_(std::move(showDetails)), placeBid_(std::move(placeBid)) {}

QString DutchAuctionTableModel::shortId(const QString &id) { return cutText(id, 10, u".."); }

QString DutchAuctionTableModel::shortAsset(const QString &asset) {
    if (asset.size() <= 34) return asset;
    return cutText(asset, 34);
}

QString DutchAuctionTableModel::priceText(const DutchAuctionEntry &auction) {
    return auction.currentPrice ? QString::number(*auction.currentPrice) : QStringLiteral("N/A");
}

void DutchAuctionTableModel::setRows(DutchAuctionList rows) {
    // A null list is ignored, so rows_ is never null and the other methods read it unchecked. The
    // same pointer means the same contents, as the lists are immutable.
    if (!rows || rows == rows_) return;
    if (*rows == *rows_) {
        // Equal contents in a new list: the view hears nothing, but the new pointer is kept, so
        // the next call with it ends at the pointer check above.
        rows_ = std::move(rows);
        return;
    }
    // A different row count resets the whole model; an equal count reports changed data and leaves
    // the row structure as it is.
    if (rows->size() != rows_->size()) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    // Two empty lists were equal above, so there is at least one row here and the last index is
    // valid: 3 rows give the range 0 to 2.
    emit dataChanged(index(0, 0), index(int(rows_->size()) - 1, columnCount() - 1));
}

QList<VeskTableHeaderCell> DutchAuctionTableModel::headers() const {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{.name = QStringLiteral("ID"), .cutFirst = true},
            {.name = QStringLiteral("Base Asset"), .cutFirst = true},
            {.name = QStringLiteral("Quote Asset"), .cutFirst = true},
            {QStringLiteral("Base Amount"), right},
            {QStringLiteral("Current Price"), right},
            {.name = QStringLiteral("Status"), .goesUnder = true}};
}

int DutchAuctionTableModel::rowCount(const QModelIndex &parent) const {
    // Rows have no children: Qt asks with a valid parent for the rows below a row, and a flat
    // table answers 0.
    return parent.isValid() ? 0 : int(rows_->size());
}

QList<VeskTableCell> DutchAuctionTableModel::cells(int row, bool) const {
    // The row is not checked against the list, so it has to lie between 0 and rowCount() - 1.
    const DutchAuctionEntry &a = (*rows_)[size_t(row)];
    VeskTableCell id = VeskTableCell::ofText(shortId(a.id));
    id.copyValue = a.id;
    VeskTableCell base = VeskTableCell::ofText(shortAsset(a.baseAsset));
    base.copyValue = a.baseAsset;
    VeskTableCell quote = VeskTableCell::ofText(shortAsset(a.quoteAsset));
    quote.copyValue = a.quoteAsset;
    return {id,
            base,
            quote,
            VeskTableCell::ofText(QString::number(a.baseAmount), Qt::AlignRight),
            VeskTableCell::ofText(priceText(a), Qt::AlignRight),
            auctionStatusCell(a.status)};
}

QString DutchAuctionTableModel::rowId(int row) const { return (*rows_)[size_t(row)].id; }

QList<VeskMenuEntity *> DutchAuctionTableModel::contextMenuItems(const QString &rowId) const {
    for (const DutchAuctionEntry &a : *rows_) {
        if (a.id != rowId) continue;
        // The items capture copies of the callback and the entry, so an open menu keeps working
        // when a poll replaces the list underneath it.
        const OnAuction show = showDetails_;
        const OnAuction bid = placeBid_;
        return {VeskMenuItem::text(
                    QStringLiteral("Show Details"), [show, a] { show(a); }, 200),
                VeskMenuItem::text(
                    QStringLiteral("Place Bid"), [bid, a] { bid(a); }, 200)};
    }
    // The row may have left the list since it was chosen: no items then.
    return {};
}
