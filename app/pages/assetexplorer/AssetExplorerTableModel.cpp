/*
 * Presents registry entries as table rows and sends row actions out through callbacks. setRows
 * stores the entries with a favorite flag for each, and cells draws from that stored pair. The
 * full hash identifies a row throughout, while the table shows a shortened one.
 */
#include "app/pages/assetexplorer/AssetExplorerTableModel.h"

#include "app/pages/assetparts/FavoriteStarCell.h"
#include "core/formats/TextCut.h"
#include "ui/widgets/containers/VeskMenuItem.h"

namespace {

// Only presence counts: a value that is set but empty still gives "Yes".
QString yesNo(const std::optional<QString> &value) { return value ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

AssetExplorerTableModel::AssetExplorerTableModel(Actions actions, QObject *parent)
    : VeskTableModel(parent), actions_(std::move(actions)) {}

QString AssetExplorerTableModel::shortHash(const QString &hash) { return cutText(hash, 16); }

void AssetExplorerTableModel::setRows(AssetRows rows) {
    Shown next{std::move(rows), {}};
    next.favorite.reserve(next.rows.size());
    // Flags and rows share one index, so they are built together and replaced together. A later
    // change of a favorite reaches the star through another setRows.
    for (std::size_t i = 0; i < next.rows.size(); ++i) next.favorite.push_back(actions_.isFavorite(next.rows[i].hash));
    replaceRows(shown_, std::move(next));
}

QList<VeskTableHeaderCell> AssetExplorerTableModel::headers() const {
    return {{QString(), Qt::AlignLeft | Qt::AlignVCenter, false, false, QStringLiteral("Favorite")},
            {QStringLiteral("Seq #")},
            {.name = QStringLiteral("Name"), .cutFirst = true},
            {.name = QStringLiteral("Hash"), .cutFirst = true},
            {QStringLiteral("Encryption")},
            {QStringLiteral("Signing")},
            {QStringLiteral("Network")}};
}

int AssetExplorerTableModel::rowCount(const QModelIndex &parent) const {
    // The table is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(shown_.size());
}

// The cells must keep the order of headers. The row is not checked here, so it has to be below
// rowCount.
QList<VeskTableCell> AssetExplorerTableModel::cells(int row, bool) const {
    const VelmoraEntry &e = shown_.rows[size_t(row)];
    const auto toggle = actions_.toggleFavorite;
    // Captures copies of the callback and the hash, so a click does not depend on a row that may
    // have been replaced since.
    VeskTableCell star = favoriteStarCell(shown_.favorite[size_t(row)], [toggle, hash = e.hash] { toggle(hash); });
    VeskTableCell hash = VeskTableCell::ofText(shortHash(e.hash));
    // Copying gives the full hash, not the 16-character cut shown in the cell.
    hash.copyValue = e.hash;
    hash.monospace = true;
    const VelmoraDetails &d = e.details;
    // One address of either kind is enough for "Available".
    const bool network = d.socketAddrV4 || d.socketAddrV6;
    return {star,
            VeskTableCell::ofText(QString::number(e.sequenceId)),
            VeskTableCell::ofText(e.plaintextName.value_or(QStringLiteral("-"))),
            hash,
            VeskTableCell::ofText(yesNo(d.encryptionPubkey)),
            VeskTableCell::ofText(yesNo(d.signingPubkey)),
            VeskTableCell::ofText(network ? QStringLiteral("Available") : QStringLiteral("None"))};
}

QString AssetExplorerTableModel::rowId(int row) const { return shown_.rows[size_t(row)].hash; }

QList<VeskMenuEntity *> AssetExplorerTableModel::contextMenuItems(const QString &rowId) const {
    const Actions a = actions_;
    // Asked when the menu is made and not read from the stored flags, so the wording follows the
    // current state. The items hold their own copies of the actions and the hash.
    const bool favorite = a.isFavorite(rowId);
    return {VeskMenuItem::text(QStringLiteral("Show Details"), [a, rowId] { a.showDetails(rowId); }),
            VeskMenuItem::text(favorite ? QStringLiteral("Remove from favorites") : QStringLiteral("Add to favorites"),
                               [a, rowId] { a.toggleFavorite(rowId); }),
            VeskMenuItem::text(QStringLiteral("Copy hash"), [a, rowId] { a.copyHash(rowId); })};
}
