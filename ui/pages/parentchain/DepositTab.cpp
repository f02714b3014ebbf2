#include "ui/pages/parentchain/DepositTab.h"

#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/widgets/buttons/HelpButton.h"
#include "ui/widgets/containers/VeskCard.h"

#include <QVBoxLayout>

DepositTab::DepositTab(QWidget *parent) : ViewModelWidget<ParentChainTabViewModel>(parent) {
    // The card grows with its content: the address wraps rather than have its
    // end scrolled out of a narrow column or at a large text size.
    address_ = new AddressCopyField(QStringLiteral("Deposit address"), AddressCopyField::Lines::wrapped);
    address_->setObjectName(QStringLiteral("depositAddress"));
    auto *help = new HelpButton([this]() -> QCoro::Task<void> { co_await model().castHelp(this); });
    help->setObjectName(QStringLiteral("depositHelp"));
    VeskCardOptions o;
    o.title = QStringLiteral("Deposit from Parent Chain");
    o.subtitle = QStringLiteral("Deposit coins to the sidechain");
    o.headerAction = help;
    card_ = new VeskCard(address_, o);
    card_->setObjectName(QStringLiteral("depositCard"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(card_);
}

void DepositTab::build(ParentChainTabViewModel &model) {
    address_->showAddress(model.depositAddress(),
                          QStringLiteral("Waiting for ") + model.sidechainName() + QStringLiteral(" to boot..."));
    card_->setErrorText(model.depositError());
}
