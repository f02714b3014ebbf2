#pragma once

#include <QString>
#include <QWidget>

class LatestWalletTransactionsViewModel;
class TransactionTableModel;
class VeskCard;
class VeskTable;

// The history card: "Wallet Transaction History" with the search field in its
// header and the sortable table of the view model's entries. Sorted by date,
// newest first, until a header is chosen.
class TransactionTable : public QWidget {
    Q_OBJECT
public:
    TransactionTable(QWidget *searchField, LatestWalletTransactionsViewModel &model, QWidget *parent = nullptr);

    const QString &sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return ascending_; }
    // What a tap on a header does: the same column flips, another sorts ascending.
    void chooseColumn(int index);
    // Writes the view model's entries, sorted, into the table.
    void refresh();

    VeskCard *card() const { return card_; }
    VeskTable *table() const { return table_; }
    TransactionTableModel *rows() const { return rows_; }

private:
    LatestWalletTransactionsViewModel &model_;
    QString sortColumn_ = QStringLiteral("date");
    bool ascending_ = false;
    TransactionTableModel *rows_;
    VeskTable *table_;
    VeskCard *card_;
};
