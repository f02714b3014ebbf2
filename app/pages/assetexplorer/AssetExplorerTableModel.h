#pragma once

#include "app/pages/assetexplorer/AssetRows.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The "Registered Ridovuvi" rows: the clickable favourite star, sequence,
// name, short hash, and whether the asset publishes keys and addresses. Row
// ids are the hashes; setRows keeps the model and tells the table only what
// changed.
class AssetExplorerTableModel : public VeskTableModel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &hash)> showDetails;
        std::function<void(const QString &hash)> toggleFavorite;
        std::function<void(const QString &hash)> copyHash;
        std::function<bool(const QString &hash)> isFavorite;
    };

    explicit AssetExplorerTableModel(Actions actions, QObject *parent = nullptr);

    void setRows(AssetRows rows);
    void setRows(std::vector<VelmoraEntry> rows) { setRows(AssetRows(std::move(rows))); }
    const VelmoraEntry &entryAt(int row) const { return shown_.rows[size_t(row)]; }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

    // "<first 16>..." (a shorter hash whole, then "...").
    static QString shortHash(const QString &hash);

private:
    struct Shown {
        AssetRows rows;
        std::vector<bool> favorite;
        std::size_t size() const { return rows.size(); }
        bool operator==(const Shown &) const = default;
    };

    Actions actions_;
    Shown shown_;
};
