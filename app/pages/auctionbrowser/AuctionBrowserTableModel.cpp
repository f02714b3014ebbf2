#include "app/pages/auctionbrowser/AuctionBrowserTableModel.h"

#include "app/pages/auctions/AuctionStatusLabel.h"
#include "app/pages/explorer/FavoriteStarCell.h"

namespace {

VeskTableCell cell(const QString &value, Qt::Alignment align = Qt::AlignLeft) {
    VeskTableCell c;
    c.value = value;
    c.alignment = align | Qt::AlignVCenter;
    return c;
}

} // namespace

AuctionBrowserTableModel::AuctionBrowserTableModel(MenuItems menuItems, QObject *parent)
    : VeskTableModel(parent), menuItems_(std::move(menuItems)) {}

void AuctionBrowserTableModel::setRows(std::vector<Row> rows) {
    replaceRows(rows_, std::move(rows));
}

QList<VeskTableHeaderCell> AuctionBrowserTableModel::headers() const {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{QString()},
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
    VeskTableCell id = cell(r.shortId);
    id.copyValue = r.id;
    id.monospace = true;
    VeskTableCell duration = cell(r.duration);
    duration.secondaryValue = r.durationNote;
    return {favoriteStarCell(r.favorite),
            auctionStatusCell(r.status),
            id,
            cell(r.baseName),
            cell(r.quoteName),
            cell(r.amount, Qt::AlignRight),
            cell(r.priceRange, Qt::AlignRight),
            cell(r.current, Qt::AlignRight),
            duration};
}

QString AuctionBrowserTableModel::rowId(int row) const {
    return rows_[size_t(row)].id;
}

QList<VeskMenuEntity *> AuctionBrowserTableModel::contextMenuItems(const QString &rowId) const {
    return menuItems_ ? menuItems_(rowId) : QList<VeskMenuEntity *>();
}
