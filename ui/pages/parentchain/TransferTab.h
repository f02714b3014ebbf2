#pragma once

#include "ui/widgets/core/VeskScrollArea.h"

class DepositTab;
class WithdrawTab;

// The two cards side by side, equally wide, at the top, scrolling together.
class TransferTab : public VeskScrollArea {
    Q_OBJECT
public:
    explicit TransferTab(QWidget *parent = nullptr);

    DepositTab *deposit() const { return deposit_; }
    WithdrawTab *withdraw() const { return withdraw_; }

private:
    DepositTab *deposit_;
    WithdrawTab *withdraw_;
};
