#pragma once

#include "ui/pages/parentchain/ParentChainTabViewModel.h"
#include "ui/viewmodels/ViewModelWidget.h"

class FeeRow;
class NumericField;
class QScrollArea;
class VeskButton;
class VeskCard;
class VeskRowMenuButton;
class VeskTextField;

// The withdraw card: a peg-out from the sidechain wallet to a layer-1
// address, with the summary of what it costs. Its form scrolls inside the
// card where the page's view is lower than the card, so that the card's
// header (its title and error line) and Send stay in view.
class WithdrawTab : public ViewModelWidget<ParentChainTabViewModel> {
    Q_OBJECT
public:
    explicit WithdrawTab(QWidget *parent = nullptr);
    // The page's scroll view the card is to fit in.
    void fitInto(QScrollArea *page);

    VeskCard *card() const { return card_; }
    VeskTextField *addressField() const { return address_; }
    NumericField *amountField() const { return amount_; }
    VeskTextField *labelField() const { return label_; }
    VeskButton *maxButton() const { return max_; }
    VeskButton *sendButton() const { return send_; }
    VeskRowMenuButton *menuButton() const { return menu_; }
    FeeRow *amountRow() const { return rows_[0]; }
    FeeRow *sidechainFeeRow() const { return rows_[1]; }
    FeeRow *mainchainFeeRow() const { return rows_[2]; }
    FeeRow *totalRow() const { return rows_[3]; }

protected:
    void build(ParentChainTabViewModel &model) override;

private:
    VeskCard *card_;
    QWidget *view_;
    VeskTextField *address_;
    NumericField *amount_;
    VeskTextField *label_;
    VeskButton *max_;
    VeskButton *send_;
    VeskRowMenuButton *menu_;
    FeeRow *rows_[4];
};
