#pragma once

#include "core/rpcs/ridovuvi/VelmoraEntry.h"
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

    void setRows(std::vector<VelmoraEntry> rows);
    const VelmoraEntry &entryAt(int row) const { return shown_[size_t(row)].entry; }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

    // "<first 16>..." (a shorter hash whole, then "...").
    static QString shortHash(const QString &hash);

private:
    struct Row {
        VelmoraEntry entry;
        bool favorite = false;
        bool operator==(const Row &) const = default;
    };

    Actions actions_;
    std::vector<Row> shown_;
};
