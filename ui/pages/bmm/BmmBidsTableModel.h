#pragma once

#include "bmm/v1/bmm.pb.h"
#include "ui/pages/bmm/BmmRules.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// Bids as the BMM page lists them, highest first: the bids on the next block
// (with their status and an explorer menu) or the bids of a past round (with
// their outcome). A bid without a txid gets the row id "bid-<index>" and no menu.
class BmmBidsTableModel : public VeskTableModel {
    Q_OBJECT
public:
    enum class Kind { nextBlock, pastRound };
    struct Row {
        bmm::v1::Bid bid;
        BmmStatus status; // the next block's status, or the past round's outcome
        bool operator==(const Row &other) const;
    };

    explicit BmmBidsTableModel(Kind kind, QObject *parent = nullptr);

    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return rows_; }
    // "View on explorer" and "View replacement on explorer" open links through this.
    void setOnOpenTx(std::function<void(const QString &txid)> open) { openTx_ = std::move(open); }
    static QString rowIdOf(const bmm::v1::Bid &bid, int index);

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return kind_ == Kind::nextBlock; }
    std::optional<bool> rowHasMenu(const QString &rowId) const override;
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

private:
    Kind kind_;
    std::vector<Row> rows_;
    std::function<void(const QString &)> openTx_;
};
