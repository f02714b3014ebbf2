/*
 * Shows the sidechain deposit address in a read-only field with a copy button, or a loading state
 * until there is one. A builder owns the render cycle: the first render makes the widgets, and
 * every render then writes the model's address and error into them.
 */
#include "app/pages/dashboard/SidechainReceiveCard.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>

SidechainReceiveCard::SidechainReceiveCard(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("receiveCard"));
    builder_ = new ViewModelBuilder<OverviewTabViewModel>(
        [] { return new OverviewTabViewModel; },
        [this](OverviewTabViewModel &m, QWidget *current) {
            // `current` is null until content exists, so build() runs before the first show(),
            // which relies on the pointers build() sets.
            QWidget *content = current ? current : build();
            show(m);
            return content;
        },
        {}, false, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(builder_);
}

QWidget *SidechainReceiveCard::build() {
    copy_ = new CopyButton(QString());
    copy_->setObjectName(QStringLiteral("receiveCopy"));
    VeskTextFieldOptions f;
    f.hintText = QStringLiteral("Generating deposit address...");
    f.readOnly = true;
    f.suffix = copy_;
    address_ = new VeskTextField(f);
    address_->setObjectName(QStringLiteral("receiveAddress"));
    address_->setAccessibleName(QStringLiteral("Receive address"));
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(address_);
    col->addStretch(1);
    VeskCardOptions o;
    o.title = QStringLiteral("Receive on Sidechain");
    card_ = new VeskCard(body, o);
    card_->setFixedHeight(kHeight);
    return card_;
}

void SidechainReceiveCard::show(OverviewTabViewModel &model) {
    const std::optional<QString> address = model.receiveAddress();
    // Written just on a difference, so a render with the same address leaves the field alone.
    if (address_->text() != address.value_or(QString())) address_->setText(address.value_or(QString()));
    copy_->setCopyText(address.value_or(QString()));
    const bool waiting = !address.has_value();
    // The loading details are replaced when none are set or the flag differs; an address already
    // there on the first render still sets them, with waiting false.
    const std::optional<LoadingDetails> &current = address_->options().loading;
    if (!current || current->enabled != waiting)
        address_->setLoading(LoadingDetails{waiting, QStringLiteral("Waiting for velmoras to boot...")});
    card_->setErrorText(model.receiveError());
}
