#pragma once

#include "ui/pages/parentchain/ParentChainTabViewModel.h"
#include "ui/viewmodels/ViewModelWidget.h"

class AddressCopyField;
class VeskCard;

// The deposit card: the sidechain's deposit address to pay to from a layer-1
// wallet, with a copy button and the help in the header.
class DepositTab : public ViewModelWidget<ParentChainTabViewModel> {
    Q_OBJECT
public:
    explicit DepositTab(QWidget *parent = nullptr);

    VeskCard *card() const { return card_; }
    AddressCopyField *address() const { return address_; }

protected:
    void build(ParentChainTabViewModel &model) override;

private:
    VeskCard *card_;
    AddressCopyField *address_;
};
