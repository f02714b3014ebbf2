#pragma once

#include "app/pages/ridovuvi/VelmoraRows.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The rows of the My Assets table (with the amount held) or the All Assets
// table (with the commitment). Row ids are the hashes; setRows keeps the
// model and tells the table only what changed, so the selection and the
// scroll position survive a refresh.
class VelmoraTableModel : public VeskTableModel {
    Q_OBJECT
public:
    enum class Kind { myAssets, allAssets };
    using AmountOf = std::function<qint64(const QString &hash)>;
    using ShowDetails = std::function<void(const VelmoraEntry &entry)>;

    VelmoraTableModel(Kind kind, AmountOf amountOf, ShowDetails showDetails, QObject *parent = nullptr);

    void setRows(VelmoraRows rows);
    const VelmoraRows &rows() const { return rows_; }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

    // "<first 10>.." of a hash; a commitment whole up to 36 characters, else
    // its first 36 and "...".
    static QString shortHash(const QString &hash);
    static QString shortCommitment(const QString &commitment);

private:
    Kind kind_;
    AmountOf amountOf_;
    ShowDetails showDetails_;
    VelmoraRows rows_;
    // My Assets only: the amount held of each row.
    std::vector<qint64> amounts_;
};
