#include "app/pages/auctionbrowser/AuctionBrowserTableModel.h"

#include "app/pages/assetexplorer/FavoriteStarCell.h"
#include "app/pages/auctions/AuctionStatusLabel.h"

AuctionBrowserTableModel::AuctionBrowserTableModel(MakeTexts makeTexts, MenuItems menuItems, QObject *parent)
    : VeskTableModel(parent), makeTexts_(std::move(makeTexts)), menuItems_(std::move(menuItems)) {}

void AuctionBrowserTableModel::setRows(std::vector<Row> rows, qint64 height) {
    const bool newHeight = height != height_;
    height_ = height;
    if (newHeight && rows == rows_) {
        if (!rows_.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columnCount() - 1));
        return;
    }
    replaceRows(rows_, std::move(rows));
}

AuctionBrowserTableModel::Texts AuctionBrowserTableModel::textsOf(int row) const {
    return makeTexts_(rows_[size_t(row)].auction);
}

QList<VeskTableHeaderCell> AuctionBrowserTableModel::headers() const {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QString(), Qt::AlignLeft | Qt::AlignVCenter, false, false, QStringLiteral("Favorite")},
            {QStringLiteral("Status")},
            {QStringLiteral("Auction ID")},
            {QStringLiteral("Base Asset")},
            {QStringLiteral("Quote Asset")},
            {QStringLiteral("Amount"), right},
            {QStringLiteral("Price Range"), right},
            {QStringLiteral("Current"), right},
            {QStringLiteral("Duration")}};
}

int AuctionBrowserTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QList<VeskTableCell> AuctionBrowserTableModel::cells(int row, bool) const {
    const Row &r = rows_[size_t(row)];
    const Texts t = makeTexts_(r.auction);
    VeskTableCell id = VeskTableCell::ofText(t.shortId);
    id.copyValue = r.auction.id;
    id.monospace = true;
    VeskTableCell duration = VeskTableCell::ofText(t.duration);
    duration.secondaryValue = t.durationNote;
    return {favoriteStarCell(r.favorite),
            auctionStatusCell(t.status),
            id,
            VeskTableCell::ofText(t.baseName),
            VeskTableCell::ofText(t.quoteName),
            VeskTableCell::ofText(t.amount, Qt::AlignRight),
            VeskTableCell::ofText(t.priceRange, Qt::AlignRight),
            VeskTableCell::ofText(t.current, Qt::AlignRight),
            duration};
}

QString AuctionBrowserTableModel::rowId(int row) const { return rows_[size_t(row)].auction.id; }

QList<VeskMenuEntity *> AuctionBrowserTableModel::contextMenuItems(const QString &rowId) const {
    return menuItems_ ? menuItems_(rowId) : QList<VeskMenuEntity *>();
}
