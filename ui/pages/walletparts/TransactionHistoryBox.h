/*
 * Holds the widget class that hosts the history's view model and gives access to it, to the table
 * and to the search field.
 */
#pragma once

#include "ui/pages/walletparts/LatestWalletTransactionsViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QWidget>

class TransactionTable;
class VeskTextField;

// The dashboard's "Transaction History": the wallet's transaction table with
// its search field, 400 px high.
class TransactionHistoryBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 400;

    explicit TransactionHistoryBox(QWidget *parent = nullptr);

    LatestWalletTransactionsViewModel &model() const { return builder_->model(); }
    TransactionTable *table() const { return table_; }
    VeskTextField *searchField() const { return search_; }

private:
    ViewModelBuilder<LatestWalletTransactionsViewModel> *builder_ = nullptr;
    // Null until the build callback has run, as is search_; the render callback uses the table
    // unchecked, so build has to come first.
    TransactionTable *table_ = nullptr;
    VeskTextField *search_ = nullptr;
};
