#pragma once

#include "ui/pages/walletparts/OverviewTabViewModel.h"
#include "ui/viewmodels/ViewModelBuilder.h"

#include <QWidget>

class NumericField;
class VeskButton;
class VeskCard;
class VeskTextField;

// The dashboard's "Send on Sidechain" card: an address, an amount in coins
// (capped at what the balance allows) and "Send".
class SidechainSendCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 300;

    explicit SidechainSendCard(QWidget *parent = nullptr);

    OverviewTabViewModel &model() const { return builder_->model(); }
    VeskCard *card() const { return card_; }
    VeskTextField *addressField() const { return address_; }
    NumericField *amountField() const { return amount_; }
    VeskButton *sendButton() const { return send_; }

private:
    QWidget *build(OverviewTabViewModel &model);
    void refresh(OverviewTabViewModel &model);

    ViewModelBuilder<OverviewTabViewModel> *builder_ = nullptr;
    VeskCard *card_ = nullptr;
    VeskTextField *address_ = nullptr;
    NumericField *amount_ = nullptr;
    VeskButton *send_ = nullptr;
};
