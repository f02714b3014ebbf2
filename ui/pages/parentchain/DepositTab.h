#pragma once

#include "ui/pages/parentchain/ParentChainTabViewModel.h"
#include "ui/viewmodels/ViewModelWidget.h"

class CopyButton;
class VeskCard;
class VeskTextField;

// The deposit card: the sidechain's deposit address to pay to from a layer-1
// wallet, with a copy button and the help in the header.
class DepositTab : public ViewModelWidget<ParentChainTabViewModel> {
    Q_OBJECT
public:
    explicit DepositTab(QWidget *parent = nullptr);

    VeskCard *card() const { return card_; }
    VeskTextField *addressField() const { return address_; }
    CopyButton *copyButton() const { return copy_; }

protected:
    void build(ParentChainTabViewModel &model) override;

private:
    VeskCard *card_;
    VeskTextField *address_;
    CopyButton *copy_;
};
