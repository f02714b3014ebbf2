/*
 * Builds the send form and keeps its widgets in step with the view model, which holds the form's
 * state. Edits go straight to the model through callbacks, and refresh() writes the model's values
 * back, so a form cleared there also empties on screen. The button hands the press to the model's
 * send(), whose progress and error come back through the same refresh().
 */
#include "app/pages/ridovuvi/SendVelmoraTab.h"

#include "app/pages/assetparts/FormColumn.h"
#include "app/pages/ridovuvi/RidovuviViewModel.h"
#include "core/formats/TextCut.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

SendVelmoraTab::SendVelmoraTab(RidovuviViewModel &model, QWidget *parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("sendVelmoraTab"));
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    asset_ = new VeskDropdownButton<QString>(
        {}, std::nullopt, [this](QString hash) { model_.setSelectedAssetId(hash); },
        QStringLiteral("Select a Velmora"));
    asset_->setObjectName(QStringLiteral("sendAsset"));
    asset_->setAccessibleName(QStringLiteral("Velmora"));
    col->addWidget(asset_);

    VeskTextFieldOptions d;
    d.label = QStringLiteral("Destination Address");
    d.hintText = QStringLiteral("Enter recipient address");
    d.onChanged = [this](const QString &text) { model_.setDestination(text); };
    destination_ = new VeskTextField(d);
    destination_->setObjectName(QStringLiteral("sendDestination"));
    col->addWidget(destination_);

    amount_ = new NumericField(QStringLiteral("Amount"), QStringLiteral("0"));
    amount_->setObjectName(QStringLiteral("sendAmount"));
    // textEdited fires for the user's edits only, not for setText(), so the amount written by
    // refresh() is not sent back to the model as a new edit.
    connect(amount_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { model_.setAmount(text); });
    col->addWidget(amount_);

    // The lambda returns the model's task rather than dropping it, so the button receives the
    // running send.
    send_ = new VeskButton(QStringLiteral("Send"), [this] { return model_.send(); });
    send_->setObjectName(QStringLiteral("sendButton"));
    col->addWidget(send_, 0, Qt::AlignLeft);

    empty_ = VeskText::secondary13(QStringLiteral("Your wallet holds no Ridovuvi."));
    empty_->setObjectName(QStringLiteral("sendEmpty"));
    col->addWidget(empty_);

    VeskCardOptions o;
    o.title = QStringLiteral("Send Velmora");
    o.subtitle = QStringLiteral("Transfer Velmora tokens to another address");
    card_ = new VeskCard(body, o);
    card_->setObjectName(QStringLiteral("sendCard"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new FormColumn(card_));
}

void SendVelmoraTab::refresh(const VelmoraRows &myEntries) {
    QList<VeskDropdownItem<QString>> items;
    for (const VelmoraEntry &e : myEntries) {
        // An entry without a plaintext name is labelled with its hash cut by cutText(). With the
        // name "abc" and an amount of 5 the item reads "abc (5)".
        const QString name = e.plaintextName.value_or(cutText(e.hash, 10));
        // The item's value is the full hash, so entries with equal labels still select different
        // assets.
        items.append(
            {name + QStringLiteral(" (") + QString::number(model_.amountOf(e.hash)) + QLatin1Char(')'), e.hash});
    }
    asset_->setItems(items);
    asset_->setValue(model_.selectedAssetId());
    // Both fields are written only when they differ from the model, so the render after a
    // keystroke leaves the field being typed in alone.
    if (destination_->text() != model_.destination()) destination_->setText(model_.destination());
    if (amount_->text() != model_.amount()) amount_->setText(model_.amount());
    send_->setLoading(model_.isSending());
    // With no owned entries there is nothing to choose, so the button is disabled and the empty
    // line shows in the same pass.
    send_->setButtonDisabled(myEntries.empty());
    empty_->setVisible(myEntries.empty());
    card_->setErrorText(model_.sendError());
}
