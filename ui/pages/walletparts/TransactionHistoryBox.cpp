/*
 * Joins a search field and a transaction table around one view model. Typing sets the model's
 * search text, and the render callback refreshes the table, which then reads the model's entries
 * again.
 */
#include "ui/pages/walletparts/TransactionHistoryBox.h"

#include "ui/pages/walletparts/TransactionTable.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>

TransactionHistoryBox::TransactionHistoryBox(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("transactionHistory"));
    setFixedHeight(kHeight);
    builder_ = hostModel<LatestWalletTransactionsViewModel>(
        this, {.build = [this](LatestWalletTransactionsViewModel &m) -> QWidget * {
                   VeskTextFieldOptions s;
                   s.hintText = QStringLiteral("Search with txid, address or amount");
                   s.onChanged = [this](const QString &text) { model().setSearchText(text); };
                   search_ = new VeskTextField(s);
                   search_->setObjectName(QStringLiteral("transactionSearch"));
                   search_->setAccessibleName(QStringLiteral("Search transactions"));
                   // Room for the whole hint at 100 % in every look's font.
                   search_->setMinimumWidth(310);
                   search_->setMaximumWidth(320);
                   // The search field has to exist by now, as the table puts it in its card's
                   // header. The table keeps a reference to m, so the model must outlive it.
                   table_ = new TransactionTable(search_, m);
                   return table_;
               },
               .render = [this](LatestWalletTransactionsViewModel &) { table_->refresh(); }});
}
