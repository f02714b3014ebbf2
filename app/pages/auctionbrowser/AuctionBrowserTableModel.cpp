/*
 * Serves the auction table from three things that belong together: a shared auction list, the
 * positions in it to show, and one favourite flag per position. setRows swaps all three and picks
 * the signal the table gets. The table then asks for cells row by row, and their texts come from
 * the callback given at construction. Rows are known outside by auction id, so selection and menus
 * do not depend on a row's place.
 */
#include "app/pages/auctionbrowser/AuctionBrowserTableModel.h"

#include "app/pages/assetparts/AuctionStatusLabel.h"
#include "app/pages/assetparts/FavoriteStarCell.h"

AuctionBrowserTableModel::AuctionBrowserTableModel(MakeTexts makeTexts, MenuItems menuItems, QObject *parent)
    : VeskTableModel(parent), makeTexts_(std::move(makeTexts)), menuItems_(std::move(menuItems)) {}

// The lists are compared by pointer, so a newly read list counts as changed even if its entries
// are equal, while the order and the flags are compared by value. The favourites must be as long
// as the order, because cells indexes them by row without a check.
void AuctionBrowserTableModel::setRows(Auctions auctions, std::vector<int> order, std::vector<bool> favorites,
                                       qint64 height) {
    const bool newHeight = height != height_;
    height_ = height;
    const bool same = auctions == auctions_ && order == order_ && favorites == favorites_;
    if (same) {
        // With no rows the last index would be row -1, so an empty table is sent no signal.
        if (newHeight && !order_.empty())
            emit dataChanged(index(0, 0), index(int(order_.size()) - 1, columnCount() - 1));
        return;
    }
    // A search changes how many rows there are: the table takes them whole.
    if (order.size() != order_.size()) {
        // Qt requires the data to change between these two calls; otherwise a view could ask for
        // rows by the old count.
        beginResetModel();
        auctions_ = std::move(auctions);
        order_ = std::move(order);
        favorites_ = std::move(favorites);
        endResetModel();
        return;
    }
    auctions_ = std::move(auctions);
    order_ = std::move(order);
    favorites_ = std::move(favorites);
    // With the same number of rows, even in another order, a redraw is enough and the views are
    // not reset.
    if (!order_.empty()) emit dataChanged(index(0, 0), index(int(order_.size()) - 1, columnCount() - 1));
}

AuctionBrowserTableModel::Texts AuctionBrowserTableModel::textsOf(int row) const { return makeTexts_(auctionAt(row)); }

QList<VeskTableHeaderCell> AuctionBrowserTableModel::headers() const {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QString(), Qt::AlignLeft | Qt::AlignVCenter, false, false, QStringLiteral("Favorite")},
            {QStringLiteral("Status")},
            {.name = QStringLiteral("Auction ID"), .cutFirst = true},
            {.name = QStringLiteral("Base Asset"), .cutFirst = true},
            {.name = QStringLiteral("Quote Asset"), .cutFirst = true},
            // At a large text size in a small window, the amounts go under
            // the row's other cells, each after its name, rather than past
            // the view's edge.
            {.name = QStringLiteral("Amount"), .alignment = right, .goesUnder = true},
            {.name = QStringLiteral("Price Range"), .alignment = right, .goesUnder = true},
            {.name = QStringLiteral("Current"), .alignment = right, .goesUnder = true},
            {QStringLiteral("Duration")}};
}

// The table is flat: by Qt's convention a valid parent asks for child rows, and there are none.
int AuctionBrowserTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(order_.size());
}

namespace {
// An asset without a name shows its id cut short: the whole id is copied,
// and shown where the cell is cut.
VeskTableCell assetCell(const QString &shown, const QString &asset) {
    // Tells a shortened id from a name by removing the trailing dots. "ab12cd34..." leaves
    // "ab12cd34", which begins the asset's id, so the whole id is copied. A name without dots
    // loses nothing and is copied as shown.
    VeskTableCell cell = VeskTableCell::ofText(shown);
    QString start = shown;
    while (start.endsWith(QLatin1Char('.'))) start.chop(1);
    // The empty check matters because each string starts with an empty one: a name made of dots
    // alone would otherwise pass for a cut id.
    if (start.size() < shown.size() && !start.isEmpty() && asset.startsWith(start)) cell.copyValue = asset;
    return cell;
}
} // namespace

// The cells must come in the order of headers(), as position alone ties a value to its column.
QList<VeskTableCell> AuctionBrowserTableModel::cells(int row, bool) const {
    const DutchAuctionEntry &auction = auctionAt(row);
    const Texts t = makeTexts_(auction);
    VeskTableCell id = VeskTableCell::ofText(t.shortId);
    id.copyValue = auction.id;
    id.monospace = true;
    VeskTableCell duration = VeskTableCell::ofText(t.duration);
    duration.secondaryValue = t.durationNote;
    return {favoriteStarCell(favorites_[size_t(row)]),
            auctionStatusCell(t.status),
            id,
            assetCell(t.baseName, auction.baseAsset),
            assetCell(t.quoteName, auction.quoteAsset),
            VeskTableCell::ofText(t.amount, Qt::AlignRight),
            VeskTableCell::ofText(t.priceRange, Qt::AlignRight),
            VeskTableCell::ofText(t.current, Qt::AlignRight),
            duration};
}

QString AuctionBrowserTableModel::rowId(int row) const { return auctionAt(row).id; }

QList<VeskMenuEntity *> AuctionBrowserTableModel::contextMenuItems(const QString &rowId) const {
    return menuItems_ ? menuItems_(rowId) : QList<VeskMenuEntity *>();
}
