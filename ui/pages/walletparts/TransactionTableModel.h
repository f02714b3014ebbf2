#pragma once

#include "core/rpcs/sidechain/CoreTransaction.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <functional>
#include <vector>

// The rows of the wallet's transaction history, in the order given.
class TransactionTableModel : public VeskTableModel {
    Q_OBJECT
public:
    // The column names, in column order.
    static const QStringList &columnNames();

    struct Actions {
        std::function<void(const CoreTransaction &)> details;
        std::function<void(const CoreTransaction &)> copyTxid;
    };
    explicit TransactionTableModel(Actions actions, QObject *parent = nullptr);

    void setRows(std::vector<CoreTransaction> rows);
    const std::vector<CoreTransaction> &shownRows() const { return rows_; }

    // `rows` sorted by a column name ("txid", "date", "confirmations", "amount").
    static std::vector<CoreTransaction> sorted(std::vector<CoreTransaction> rows, const QString &column,
                                               bool ascending);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QList<VeskTableHeaderCell> headers() const override;
    QList<VeskTableCell> cells(int row, bool selected) const override;
    QString rowId(int row) const override;
    bool hasContextMenu() const override { return true; }
    QList<VeskMenuEntity *> contextMenuItems(const QString &rowId) const override;

private:
    const CoreTransaction *find(const QString &rowId) const;

    Actions actions_;
    std::vector<CoreTransaction> rows_;
};
