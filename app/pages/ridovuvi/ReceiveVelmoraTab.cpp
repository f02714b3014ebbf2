/*
 * Shows the model's receive address in a read-only field with a copy button, inside a card in a
 * scrolling column. The constructor builds the widgets once, and refresh then copies the address,
 * the loading state and the error from the model into them. The tab neither asks for an address
 * nor listens to the model itself, so its owner must start the request and call refresh after
 * changes.
 */
#include "app/pages/ridovuvi/ReceiveVelmoraTab.h"

#include "app/pages/assetparts/FormColumn.h"
#include "app/pages/ridovuvi/RidovuviViewModel.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/ElidedLineText.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>

ReceiveVelmoraTab::ReceiveVelmoraTab(RidovuviViewModel &model, QWidget *parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("receiveVelmoraTab"));
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    copy_ = new CopyButton(QString());
    copy_->setObjectName(QStringLiteral("receiveCopy"));
    copy_->setAccessibleName(QStringLiteral("Copy address"));
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Your Sidechain Address");
    o.hintText = QStringLiteral("Generating deposit address...");
    o.readOnly = true;
    o.suffix = copy_;
    // Starts out as loading, so the field reads as waiting until the first refresh brings the
    // model's own state.
    o.loading = LoadingDetails{true, QStringLiteral("Generating address...")};
    address_ = new VeskTextField(o);
    address_->setObjectName(QStringLiteral("receiveAddress"));
    // A long address ends in an ellipsis before the copy button instead of
    // being cut there; the button and a selection still copy all of it.
    elision_ = new ElidedLineText(address_->lineEdit(), Qt::ElideRight);
    col->addWidget(address_);
    col->addWidget(VeskText::secondary13(
        QStringLiteral("This is your sidechain address. Send Velmora tokens to this address to receive them.")));

    VeskCardOptions c;
    c.title = QStringLiteral("Receive Ridovuvi");
    c.subtitle = QStringLiteral("Share this address to receive Velmora tokens");
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    card_ = new VeskCard(body, c);
    card_->setObjectName(QStringLiteral("receiveCard"));
    l->addWidget(new FormColumn(card_));
}

QString ReceiveVelmoraTab::shownAddress() const { return elision_->shownText(); }

void ReceiveVelmoraTab::refresh() {
    // No address yet, or a failed request, gives an empty text. It goes into the button too, so an
    // earlier address cannot be copied while a new one is on its way.
    const QString address = model_.receiveAddress().value_or(QString());
    if (address_->text() != address) address_->setText(address);
    if (copy_->copyText() != address) copy_->setCopyText(address);
    address_->setLoading(LoadingDetails{model_.isLoadingAddress(), QStringLiteral("Generating address...")});
    card_->setErrorText(model_.receiveError());
}
