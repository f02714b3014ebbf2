#include "ui/pages/parentchain/DepositTab.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/HelpButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>

DepositTab::DepositTab(QWidget *parent) : ViewModelWidget<ParentChainTabViewModel>(parent) {
    copy_ = new CopyButton(QString());
    copy_->setObjectName(QStringLiteral("depositCopy"));
    VeskTextFieldOptions f;
    f.hintText = QStringLiteral("Generating deposit address...");
    f.readOnly = true;
    f.suffix = copy_;
    address_ = new VeskTextField(f);
    address_->setObjectName(QStringLiteral("depositAddress"));
    address_->setAccessibleName(QStringLiteral("Deposit address"));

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
    const std::optional<QString> address = model.depositAddress();
    if (address_->text() != address.value_or(QString())) address_->setText(address.value_or(QString()));
    copy_->setCopyText(address.value_or(QString()));
    const QString waiting = QStringLiteral("Waiting for ") + model.sidechainName() + QStringLiteral(" to boot...");
    const LoadingDetails loading{!address.has_value(), waiting};
    const std::optional<LoadingDetails> &current = address_->options().loading;
    if (!current || current->enabled != loading.enabled || current->description != loading.description)
        address_->setLoading(loading);
    card_->setErrorText(model.depositError());
}
