/*
 * Shows a view model's transactions in a card with a sortable table, and supplies the row actions
 * that open a details dialog or copy the id. The sort state lives here: a header tap reaches
 * chooseColumn, which updates column and direction and calls refresh. The view model is held by
 * reference, so it has to outlive this widget.
 */
#include "ui/pages/walletparts/TransactionTable.h"

#include "core/formats/BitcoinFormatting.h"
#include "core/utils/Async.h"
#include "ui/pages/walletparts/LatestWalletTransactionsViewModel.h"
#include "ui/pages/walletparts/TransactionTableModel.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogs.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QWidget *detailsOf(const CoreTransaction &t) {
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    VeskTextOptions mono;
    mono.monospace = true;
    // Ids and addresses are shown whole here, unlike in the table, where a long id is cut.
    mono.ellipsis = false;
    const QList<QPair<QString, QString>> lines{{QStringLiteral("TxID"), t.txid},
                                               {QStringLiteral("Address"), t.address},
                                               {QStringLiteral("Amount"), formatBitcoin(t.amount)},
                                               {QStringLiteral("Fee"), formatBitcoin(t.fee)},
                                               {QStringLiteral("Confirmations"), QString::number(t.confirmations)}};
    for (const auto &[label, value] : lines) {
        col->addWidget(VeskText::secondary13(label));
        col->addWidget(VeskText::primary13(value, mono));
    }
    return box;
}

// The transaction is taken by value because the coroutine is still suspended after its caller has
// returned; a reference could dangle while the dialog is open.
QCoro::Task<void> showDetails(QWidget *context, CoreTransaction t) {
    const auto content = [t] { return detailsOf(t); };
    co_await VeskDialogs::widgetDialog(context, QStringLiteral("Transaction Details"), content);
}

} // namespace

TransactionTable::TransactionTable(QWidget *searchField, LatestWalletTransactionsViewModel &model, QWidget *parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("transactionTable"));
    // An action may be called after this widget is gone; the guarded pointer is null by then.
    QPointer<QWidget> self(this);
    TransactionTableModel::Actions actions;
    actions.details = [self](const CoreTransaction &t) {
        if (!self) return;
        detach(showDetails(self, t), "TransactionTable.details");
    };
    actions.copyTxid = [](const CoreTransaction &t) { VeskClipboard::instance().setText(t.txid); };
    rows_ = new TransactionTableModel(actions, this);
    VeskTableOptions o;
    o.emptyMessage = QStringLiteral("No transactions yet");
    o.fitToView = true;
    table_ = new VeskTable(rows_, o);
    table_->setObjectName(QStringLiteral("transactionRows"));
    table_->setAccessibleName(QStringLiteral("Transactions"));
    // Gives the header the starting state: "date" is at index 1 of columnNames, so this sets
    // column 1, descending.
    table_->setSortState(int(TransactionTableModel::columnNames().indexOf(sortColumn_)), ascending_);
    // The table flips its own header state the same way; the entries follow here.
    table_->setOnSort([this](int column, bool) { chooseColumn(column); });

    VeskCardOptions c;
    c.title = QStringLiteral("Wallet Transaction History");
    c.headerAction = searchField;
    card_ = new VeskCard(table_, c);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card_);
    refresh();
}

// An index outside columnNames gives an empty name and is ignored. From the starting state, index
// 1 flips date to ascending, index 3 then sorts by amount ascending, and index 3 again makes it
// descending.
void TransactionTable::chooseColumn(int index) {
    const QString name = TransactionTableModel::columnNames().value(index);
    if (name.isEmpty()) return;
    if (name == sortColumn_) {
        ascending_ = !ascending_;
    } else {
        sortColumn_ = name;
        ascending_ = true;
    }
    // After a tap the header already agrees; after a call from code it may not, and is set here.
    if (table_->sortColumn() != index || table_->sortAscending() != ascending_) table_->setSortState(index, ascending_);
    refresh();
}

void TransactionTable::refresh() {
    rows_->setRows(TransactionTableModel::sorted(model_.entries(), sortColumn_, ascending_));
}
