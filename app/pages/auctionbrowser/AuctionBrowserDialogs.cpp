/*
 * Opens the bid dialog and the price alert dialog and waits until each is closed. Both work out
 * their texts from the view model first, then pass VeskDialogs a builder for the content. The
 * input is made inside the builder but needed by the actions, so they share it through a
 * shared_ptr to a QPointer, which turns null once the widget is destroyed. The actions close the
 * dialog only when the model reports success.
 */
#include "app/pages/auctionbrowser/AuctionBrowserDialogs.h"

#include "app/pages/auctionbrowser/AuctionBrowserViewModel.h"
#include "core/formats/Ticker.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <memory>

namespace auction_browser_dialogs {

namespace {

QWidget *column(const QList<QWidget *> &children) {
    VeskFlexOptions o;
    o.spacing = 12;
    o.cross = VeskCrossAlign::stretch;
    o.mainAxisMin = true;
    return new VeskColumn(children, o);
}

// Takes the task by value, so this coroutine owns it until the dialog ends, and drops the dialog's
// result.
QCoro::Task<void> untilClosed(QCoro::Task<QVariant> dialog) { co_await std::move(dialog); }

// A failure's words under the field of a dialog that stays open: the person
// looks there, not at the notification in the window's corner.
VeskTextView *errorLine(const QString &objectName) {
    VeskTextView *v = VeskText::primary13(QString());
    VeskTextStyle s = v->textStyle();
    // A colour role instead of a fixed colour, so the error text takes its colour from the theme.
    s.role = &VeskColor::error;
    s.ellipsis = false;
    // With no line limit and no ellipsis, a long message is shown whole.
    s.maxLines.reset();
    v->setTextStyle(s);
    v->setObjectName(objectName);
    v->hide();
    return v;
}

} // namespace

// The auction is taken by value, because the coroutine and its actions use it long after the call
// that started them.
QCoro::Task<void> bid(QWidget *context, QPointer<AuctionBrowserViewModel> model, DutchAuctionEntry auction) {
    if (!model) co_return;
    const QString quote = model->getAssetName(auction.quoteAsset);
    // These texts are fixed when the dialog opens; the price shown does not move while it stays
    // open.
    const QStringList values = {AuctionBrowserViewModel::cut(auction.id, 20),
                                QString::number(model->getCurrentPrice(auction)) + QStringLiteral(" sats per unit"),
                                QString::number(auction.baseAmount) + QLatin1Char(' ') +
                                    model->getAssetName(auction.baseAsset)};
    // The lambdas capture by copy and the widgets do not exist yet. A plain QPointer would be
    // copied while still null; the shared one is filled by the builder and then seen by the action
    // too.
    auto field = std::make_shared<QPointer<VeskTextField>>();
    auto error = std::make_shared<QPointer<VeskTextView>>();
    const auto builder = [field, error, values, quote, auctionId = auction.id]() -> QWidget * {
        auto *auctionLine = new VeskDetailLine(QStringLiteral("Auction:"), values[0]);
        // The line shows a cut id, so the full one is handed over separately.
        auctionLine->valueView()->showAsId(auctionId);
        auto *price = new VeskDetailLine(QStringLiteral("Current Price:"), values[1]);
        price->keepValueWhole();
        auto *available = new VeskDetailLine(QStringLiteral("Available:"), values[2]);
        available->keepValueWhole();
        auto *group = new VeskDetailGroup({auctionLine, price, available});
        VeskTextFieldOptions o;
        o.label = QStringLiteral("Bid amount in ") + quote;
        o.suffixText = quote;
        o.autofocus = true;
        // The refusal goes once its cause is mended, without another press;
        // the node's words stay until the next one.
        o.onChanged = [error](const QString &text) {
            // Looked up when the text changes, not here, since the error line is made only further
            // down.
            const QPointer<VeskTextView> line = *error;
            if (line && !line->isHidden() && line->text() == AuctionBrowserViewModel::kInvalidBidText &&
                AuctionBrowserViewModel::bidAmountOf(text))
                line->hide();
        };
        auto *input = new VeskTextField(o);
        input->setObjectName(QStringLiteral("bidAmountField"));
        input->setAccessibleName(o.label);
        *field = input;
        *error = errorLine(QStringLiteral("bidError"));
        return column({group, input, *error});
    };
    VeskDialogAction place;
    place.label = QStringLiteral("Place Bid");
    place.onPressed = [field, error, model, auction]() -> QCoro::Task<void> {
        if (!*field || !model) co_return;
        // Taken before the await and tested again after it, as the dialog can be closed while the
        // bid is on its way.
        const QPointer<VeskTextField> input = *field;
        const QPointer<VeskTextView> line = *error;
        // An earlier failure is cleared before the new attempt, so a message seen afterwards
        // belongs to this one.
        if (line) line->hide();
        const bool placed = co_await model->placeBid(auction, input->text());
        if (placed && input) VeskDialogRoute::closeOf(input, true);
        // The dialog stays open on failure. Without a bidError there is nothing to show, and the
        // line stays hidden.
        if (!placed && line && model && model->bidError()) {
            line->setText(*model->bidError());
            line->show();
        }
    };
    co_await untilClosed(VeskDialogs::widgetDialog(context, QStringLiteral("Bid on Auction"), builder, place, 440));
}

QCoro::Task<void> priceAlert(QWidget *context, QPointer<AuctionBrowserViewModel> model, DutchAuctionEntry auction) {
    if (!model) co_return;
    const AuctionBrowserViewModel::AlertForm form = model->alertFormFor(auction.id);
    const QString unit = activeTicker().subunit;
    const QString id = AuctionBrowserViewModel::cut(auction.id, 20);
    const QString price = QString::number(model->getCurrentPrice(auction)) + QLatin1Char(' ') + unit;
    // Shared between the direction segments, which write it, and save, which reads it when
    // pressed. It starts from the stored form.
    auto below = std::make_shared<bool>(form.alertWhenBelow);
    auto field = std::make_shared<QPointer<VeskTextField>>();
    const auto save = [field, model, auction, below]() -> QCoro::Task<void> {
        if (!*field || !model) co_return;
        const QPointer<VeskTextField> input = *field;
        const bool stored = co_await model->saveAlert(auction, input->text(), *below);
        if (stored && input) VeskDialogRoute::closeOf(input, true);
    };
    const auto remove = [field, model, auction]() -> QCoro::Task<void> {
        // The field's text is not needed for removing; the field serves as the handle by which the
        // dialog is closed.
        if (!*field || !model) co_return;
        const QPointer<VeskTextField> input = *field;
        const bool removed = co_await model->removeAlert(auction.id);
        if (removed && input) VeskDialogRoute::closeOf(input, true);
    };
    // Copies all it uses, save and remove included, so the builder does not depend on this
    // coroutine's locals.
    const auto builder = [=]() -> QWidget * {
        auto *auctionLine = new VeskDetailLine(QStringLiteral("Auction:"), id);
        auctionLine->valueView()->showAsId(auction.id);
        auto *priceLine = new VeskDetailLine(QStringLiteral("Current Price:"), price);
        priceLine->keepValueWhole();
        auto *group = new VeskDetailGroup({auctionLine, priceLine});
        VeskTextFieldOptions o;
        o.label = QStringLiteral("Target Price (sats)");
        o.hintText = QStringLiteral("Alert when price reaches this value");
        o.autofocus = true;
        auto *input = new VeskTextField(o);
        input->setObjectName(QStringLiteral("alertTargetField"));
        input->setAccessibleName(o.label);
        // The field starts with the form's target text, so an existing alert is edited rather than
        // typed anew.
        input->setText(form.targetText);
        *field = input;
        VeskTextOptions bold;
        bold.bold = true;
        auto *direction =
            new VeskSegments({QStringLiteral("Drops below"), QStringLiteral("Rises above")}, *below ? 0 : 1, nullptr);
        direction->setObjectName(QStringLiteral("alertDirection"));
        direction->setAccessibleName(QStringLiteral("Alert when price"));
        QPointer<VeskSegments> d(direction);
        // Segment 0 is "Drops below" and stores true; segment 1 is "Rises above" and stores false.
        // The choice reaches the model only with save.
        direction->setOnSelected([below, d](int index) {
            *below = index == 0;
            if (d) d->setSelectedIndex(index);
        });
        auto *action = new VeskButton(form.exists ? QStringLiteral("Update Alert") : QStringLiteral("Set Alert"), save);
        action->setObjectName(QStringLiteral("alertSaveButton"));
        action->setDefault(true);
        QList<QWidget *> children{group, input, VeskText::primary13(QStringLiteral("Alert when price:"), bold),
                                  direction, action};
        // Remove is offered only for an alert that existed when the dialog opened.
        if (form.exists) {
            VeskButtonOptions ghost;
            ghost.variant = ButtonVariant::ghost;
            auto *removeButton = new VeskButton(QStringLiteral("Remove Alert"), remove, ghost);
            removeButton->setObjectName(QStringLiteral("alertRemoveButton"));
            children << removeButton;
        }
        return column(children);
    };
    const QString title = form.exists ? QStringLiteral("Edit Price Alert") : QStringLiteral("Set Price Alert");
    // No dialog action is passed, because the save and remove buttons are part of the content.
    co_await untilClosed(VeskDialogs::widgetDialog(context, title, builder, std::nullopt, 440));
}

} // namespace auction_browser_dialogs
