/*
 * Asks for a bid size in a dialog and sends it through the view model. The builder creates the
 * field and the error line when the dialog is put together, and the button's handler reaches them
 * through shared pointers. A valid press closes the dialog and starts the bid as a detached task,
 * so the coroutine here waits for the dialog and not for the node.
 */
#include "app/pages/dutchauction/DutchAuctionBidDialog.h"

#include "app/models/WholeNumber.h"
#include "app/pages/dutchauction/DutchAuctionViewModel.h"
#include "core/formats/TextCut.h"
#include "core/utils/Async.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>
#include <memory>

namespace {
// Exactly as typed: a bid is a whole number of the quote asset above 0.
std::optional<qint64> bidSizeOf(const QString &text) {
    // The text is not trimmed first, unlike the fields of the creation form. A parsed 0 is refused
    // just like text that is no number.
    const std::optional<qint64> bid = parseWholeNumber(text);
    if (!bid || *bid <= 0) return std::nullopt;
    return bid;
}

const QString kInvalidBidSize = QStringLiteral("Please enter a valid bid amount");
// The line keeps its height while it says nothing: the dialog does not grow.
const QString kNoBidSizeError = QStringLiteral(" ");
} // namespace

// The auction and the model pointer are taken by value because the coroutine suspends while the
// dialog is open: a reference could dangle by then.
QCoro::Task<void> showBidDialog(QWidget *context, DutchAuctionEntry auction, QPointer<DutchAuctionViewModel> model) {
    // The handler is made before the widgets exist, so both closures share a box that the builder
    // fills later. The QPointer inside turns null when its widget is destroyed.
    auto field = std::make_shared<QPointer<VeskTextField>>();
    auto error = std::make_shared<QPointer<VeskTextView>>();
    const auto builder = [field, error]() -> QWidget * {
        VeskTextFieldOptions o;
        o.label = QStringLiteral("Bid Size");
        o.hintText = QStringLiteral("Amount to bid");
        o.autofocus = true;
        // The refusal goes once its cause is mended, without another press.
        o.onChanged = [error](const QString &text) {
            if (*error && (*error)->text() == kInvalidBidSize && bidSizeOf(text)) (*error)->setText(kNoBidSizeError);
        };
        auto *input = new VeskTextField(o);
        input->setObjectName(QStringLiteral("bidSizeField"));
        input->setAccessibleName(QStringLiteral("Bid Size"));
        *field = input;
        auto *body = new QWidget;
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(input);
        // Its line is kept from the start: the dialog does not grow once shown.
        auto *line = VeskText::primary12(kNoBidSizeError);
        VeskTextStyle s = line->textStyle();
        s.role = &VeskColor::error;
        line->setTextStyle(s);
        line->setObjectName(QStringLiteral("bidSizeError"));
        *error = line;
        col->addWidget(line);
        return body;
    };
    const QString id = auction.id;
    VeskDialogAction place;
    place.label = QStringLiteral("Place Bid");
    place.onPressed = VeskButton::sync([field, error, model, id] {
        if (!*field) return;
        const std::optional<qint64> bid = bidSizeOf((*field)->text());
        if (!bid) {
            if (*error) (*error)->setText(kInvalidBidSize);
            return;
        }
        // The bid is already a local number, so closing the dialog first cannot take it away. If
        // the model has gone meanwhile, the dialog still closes and no bid is sent.
        VeskDialogRoute::closeOf(*field, QVariant::fromValue(*bid));
        if (model) detach(model->placeBid(id, *bid), QStringLiteral("DutchAuctionViewModel.placeBid"));
    });
    co_await VeskDialogs::widgetDialog(context, QStringLiteral("Place Bid"), builder, place, 400,
                                       QStringLiteral("Auction: ") + cutText(id, 10));
}
