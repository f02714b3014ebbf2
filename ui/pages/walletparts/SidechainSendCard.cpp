/*
 * Builds the send form and keeps it in step with its view model in both directions. Typing calls
 * setAddress or setAmount, the model stores the text and notifies, and refresh writes back what
 * the model holds, which for the amount may be a capped text. The button awaits the model's send,
 * while refresh shows its progress and its error.
 */
#include "ui/pages/walletparts/SidechainSendCard.h"

#include "ui/pages/walletparts/SendAddressHint.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

SidechainSendCard::SidechainSendCard(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sendCard"));
    builder_ = hostModel<OverviewTabViewModel>(this, {.build = [this](OverviewTabViewModel &m) { return build(m); },
                                                      .render = [this](OverviewTabViewModel &m) { refresh(m); }});
}

QWidget *SidechainSendCard::build(OverviewTabViewModel &model) {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    col->addWidget(VeskText::secondary15(QStringLiteral("Pay to")));

    VeskTextFieldOptions a;
    a.hintText = sendAddressHint(model.sidechainName());
    a.onChanged = [this](const QString &text) { this->model().setAddress(text); };
    address_ = new VeskTextField(a);
    address_->setObjectName(QStringLiteral("sendAddress"));
    address_->setAccessibleName(QStringLiteral("Pay to"));
    col->addWidget(address_);

    amount_ = new NumericField(QStringLiteral("Amount"), QStringLiteral("0.00"));
    amount_->setObjectName(QStringLiteral("sendAmount"));
    // Unlike textChanged, textEdited is not emitted when code sets the text, so a write from
    // refresh does not come back as an edit.
    connect(amount_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { this->model().setAmount(text); });
    col->addWidget(amount_);

    // The card passes itself as the context over which the success dialog opens.
    send_ = new VeskButton(QStringLiteral("Send"),
                           [this]() -> QCoro::Task<void> { co_await this->model().executeSendOnSidechain(this); });
    send_->setObjectName(QStringLiteral("sendButton"));
    col->addWidget(send_, 0, Qt::AlignLeft);
    col->addStretch(1);

    VeskCardOptions o;
    o.title = QStringLiteral("Send on Sidechain");
    card_ = new VeskCard(body, o);
    card_->setMinimumHeight(kHeight);
    return card_;
}

void SidechainSendCard::refresh(OverviewTabViewModel &model) {
    // Only a differing text is written: a setText on every redraw would throw the caret to the end
    // while the user edits in the middle.
    if (address_->text() != model.address()) address_->setText(model.address());
    // setText leaves the caret at the end, where a capped amount wants it.
    if (amount_->text() != model.amount()) amount_->setText(model.amount());
    send_->setLoading(model.isSending());
    card_->setErrorText(model.sendError());
}
