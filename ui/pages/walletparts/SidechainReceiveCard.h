/*
 * Holds the receive card's widget class, which reaches its view model through the builder and
 * keeps plain pointers to the widgets that build creates.
 */
#pragma once

#include "ui/pages/walletparts/OverviewTabViewModel.h"
#include "ui/viewmodels/ViewModelBuilder.h"

#include <QWidget>

class AddressCopyField;
class VeskCard;

// The dashboard's "Receive on Sidechain" card: the wallet's sidechain address
// to copy.
class SidechainReceiveCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 150;

    explicit SidechainReceiveCard(QWidget *parent = nullptr);

    OverviewTabViewModel &model() const { return builder_->model(); }
    VeskCard *card() const { return card_; }
    AddressCopyField *address() const { return address_; }

private:
    QWidget *build();
    void refresh(OverviewTabViewModel &model);

    ViewModelBuilder<OverviewTabViewModel> *builder_ = nullptr;
    // Null until build has run, and until then card() and address() return null too.
    VeskCard *card_ = nullptr;
    AddressCopyField *address_ = nullptr;
};
