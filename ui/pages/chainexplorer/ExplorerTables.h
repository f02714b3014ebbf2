#pragma once

#include "explorer/v1/explorer.pb.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The recent transactions of the chain view: one row per activity in the order
// received, keyed by the activity's id. Selecting a row opens it; the menu has
// "Show Details" and, for a deposit, "View on <parent-chain explorer>".
class RecentActivityTableModel : public VeskTableModel {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const explorer::v1::Activity &)> open;
        std::function<void(const QString &txid)> viewOnParentChain;
        std::function<QString()> parentExplorerName;
    };

    explicit RecentActivityTableModel(Actions actions, QObject *parent = nullptr);

    // Keeps the table's rows when the activities are equal.
    void setActivities(const google::protobuf::RepeatedPtrField<explorer::v1::Activity> &activities);
    // The first activity with that id, or null.
    const explorer::v1::Activity *find(const QString &id) const;
    // Opens the row as a deposit or a transaction.
    void openRow(const QString &id) const;

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

private:
    Actions actions_;
    std::vector<explorer::v1::Activity> rows_;
    // Each row's status as last told to the table (its age moves).
    std::vector<QString> statuses_;
    std::string bytes_;
};

// The withdrawals of a bundle, in the order received; a row's id is the
// address, ":" and its index, so two withdrawals to one address stay apart.
class WithdrawalsTableModel : public VeskTableModel {
    Q_OBJECT
public:
    explicit WithdrawalsTableModel(QObject *parent = nullptr);

    void setBundle(const explorer::v1::WithdrawalBundle &bundle);

    QList<VeskTableHeaderCell> headers() const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

private:
    std::vector<explorer::v1::Withdrawal> rows_;
    std::string bytes_;
    quint32 maxWeight_ = 0;
};
