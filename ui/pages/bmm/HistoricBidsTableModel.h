#pragma once

#include "ui/pages/bmm/BmmRules.h"
#include "ui/theme/VeskColor.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// What our past bids came to, one row per round.
class HistoricBidsTableModel : public VeskTableModel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &roundId)> showAllBids;
        std::function<void(const QString &url)> openLink;
        std::function<QString(const QString &txid)> txUrl;
        std::function<QString(const QString &hash)> blockUrl;
    };

    using VeskTableModel::VeskTableModel;

    void setRows(std::vector<HistoricBid> rows);
    const std::vector<HistoricBid> &rows() const { return rows_; }
    void setActions(Actions actions) { actions_ = std::move(actions); }

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

    // Green for a profit of 0 or more (the error colour for a loss comes from the look).
    static QColor profitGreen() { return veskHealthyGreen(); }

private:
    std::vector<HistoricBid> rows_;
    Actions actions_;
};
