/*
 * Lays out the bidding controls on a grid and keeps them matched to the view model. Input leaves
 * through callbacks: the wallet choice, the typed maximum, start or stop, and a manual bid whose
 * amount comes from a dialog. Values come back through refresh, which the constructor calls once
 * and which has to be called again when the model changes. Sizes are handled apart from values, in
 * fitBidFields, so a theme change does not touch the texts.
 */
#include "ui/pages/bmm/BmmControls.h"

#include "core/utils/Async.h"
#include "ui/frame/wallet/WalletPicker.h"
#include "ui/pages/bmm/BMMViewModel.h"
#include "ui/pages/bmm/BmmDialogs.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString kStart = QStringLiteral("Start auto-bidding");
const QString kStop = QStringLiteral("Stop auto-bidding");
constexpr int kBidFieldWidth = 140;
constexpr int kPickerWidth = 200;
// The widest amount a bid field shows, and room for the caret beside it.
const QString kWidestAmount = QStringLiteral("0.00000000");
constexpr int kCaretRoom = 8;

} // namespace

// The model is held by reference and used by the callbacks, so it must outlive this widget.
BmmControls::BmmControls(BMMViewModel &model, QWidget *parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("bmmControls"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Labels over controls over the max bid's error line: the controls stay
    // bottom-aligned on one line while the error line hangs below its field.
    auto *row = row_ = new QGridLayout;
    row->setHorizontalSpacing(8);
    row->setVerticalSpacing(4);
    picker_ = new WalletPicker(model.fundingWalletId(), [this](const QString &id) { model_.setFundingWallet(id); });
    picker_->setObjectName(QStringLiteral("bmmWalletPicker"));

    VeskTextFieldOptions minOptions;
    minOptions.hintText = QStringLiteral("0.00005000");
    // The minimum is derived from the fee rate, so it can be read but not edited.
    minOptions.readOnly = true;
    minBid_ = new VeskTextField(minOptions);
    minBid_->setObjectName(QStringLiteral("bmmMinBid"));
    minBid_->setAccessibleName(QStringLiteral("Min bid"));
    minBid_->setText(model.minBidText());

    VeskTextFieldOptions maxOptions;
    maxOptions.hintText = QStringLiteral("0.00020000");
    maxOptions.onChanged = [this](const QString &text) { model_.setMaxBidText(text); };
    maxBid_ = new VeskTextField(maxOptions);
    maxBid_->setObjectName(QStringLiteral("bmmMaxBid"));
    maxBid_->setAccessibleName(QStringLiteral("Max bid"));
    maxBid_->setText(model.maxBidText());

    startStop_ = new VeskButton(kStart, [this]() -> QCoro::Task<void> {
        // The choice is made at the press, from the model's state at that moment, not from the
        // label on the button.
        return model_.running() ? model_.stopBidding() : model_.startBidding();
    });
    startStop_->setObjectName(QStringLiteral("bmmStartStop"));

    more_ = new VeskRowMenuButton(
        [this]() -> QList<VeskMenuEntity *> {
            std::function<void()> open;
            // Checked when the menu's items are built, so they follow the current state. While
            // bidding is blocked, the item gets an empty callback.
            if (model_.canBid()) open = [this] { detach(bidManually(), QStringLiteral("manual bid")); };
            auto *item = VeskMenuItem::text(QStringLiteral("Bid manually"), open, 200);
            item->setObjectName(QStringLiteral("bmmBidManually"));
            return {item};
        },
        true);
    more_->setObjectName(QStringLiteral("bmmMoreActions"));
    more_->setMenuName(QStringLiteral("More actions for bidding"));

    // The empty first column takes the spare width, which pushes the controls to the right.
    row->setColumnStretch(0, 1);
    addField(row, 1, QStringLiteral("Wallet:"), picker_, kPickerWidth);
    addField(row, 2, QStringLiteral("Min bid:"), minBid_, kBidFieldWidth);
    addField(row, 3, QStringLiteral("Max bid:"), maxBid_, kBidFieldWidth);
    // Both buttons sit in grid row 1 beside the inputs; row 0 holds labels, and row 2 the max
    // bid's error.
    row->addWidget(startStop_, 1, 4, Qt::AlignBottom);
    row->addWidget(more_, 1, 5, Qt::AlignBottom | Qt::AlignHCenter);
    VeskTextView *maxError = maxBid_->errorLine();
    maxError->setFixedWidth(kBidFieldWidth);
    row->addWidget(maxError, 2, 3, Qt::AlignLeft | Qt::AlignTop);
    column->addLayout(row);

    lightNote_ = VeskText::secondary12(
        QStringLiteral("Light mode reads the rival bids from the enforcer, and raises up to the ceiling. It reads no "
                       "mainchain mempool, so a bid the enforcer never saw stays hidden."));
    lightNote_->setObjectName(QStringLiteral("bmmLightNote"));
    column->addWidget(lightNote_, 0, Qt::AlignRight);

    // In the look's orange for text, which reads at 4.5:1 in every look.
    funding_ = VeskText::primary12(QString());
    // The style is a copy, so it has to be set again after its colour role is changed.
    VeskTextStyle fundingStyle = funding_->textStyle();
    fundingStyle.role = &VeskColor::orangeText;
    funding_->setTextStyle(fundingStyle);
    funding_->setObjectName(QStringLiteral("bmmFundingWarning"));
    column->addWidget(funding_, 0, Qt::AlignRight);
    new VeskThemeWatcher(this, [this] { fitBidFields(); });
    // The first sizing is done here, before refresh fills in the values; the watcher's callback
    // repeats it later.
    fitBidFields();
    refresh(model);
}

// Asks the grid alone, so the light-mode note and the funding warning do not widen the result.
int BmmControls::rowWidth() const { return row_->sizeHint().width(); }

void BmmControls::fitBidFields() {
    // The fields hold an amount at 100 %; a larger text widens them to hold
    // a whole one, as a field showing part of "0.00020000" reads as another
    // number.
    for (VeskTextField *field : {minBid_, maxBid_}) {
        const QMarginsF padding = field->box()->contentPadding();
        const qreal amount = QFontMetricsF(field->editorFont()).horizontalAdvance(kWidestAmount);
        // The width is the text plus padding, rounded up, plus caret room, and never under 140.
        // Text 90 wide with 12 of padding on each side needs 122 and stays at 140; text 130 wide
        // needs 162 and gets it.
        const int width =
            std::max(kBidFieldWidth, int(std::ceil(amount + padding.left() + padding.right())) + kCaretRoom);
        // Set only when it differs, which avoids needless layout work. The current width and the
        // constraint are tested separately, since the layout may not have applied a new constraint
        // yet.
        if (field->width() != width || field->minimumWidth() != width) field->setFixedWidth(width);
    }
    // Reads the minimum width because that is the constraint just set, whatever the current
    // geometry is. The error then wraps at its field's edge.
    maxBid_->errorLine()->setFixedWidth(maxBid_->minimumWidth());
    // The picker too: 200 wide at 100 %, and up to as much wider as the text
    // is larger, so that a wallet's name whole at 100 % stays whole ("wall…").
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    // Replaces the fixed width from addField with a range. At a scale of 1.5 the picker may take
    // 200 to 300; at 0.9 the product is 180, so the maximum is held at 200, never below the
    // minimum.
    picker_->setMinimumWidth(kPickerWidth);
    picker_->setMaximumWidth(std::max(kPickerWidth, int(std::lround(kPickerWidth * scale))));
}

// Puts the label in row 0 and the control under it in row 1. The width given here is a starting
// value, which fitBidFields then adjusts for the three controls added this way.
void BmmControls::addField(QGridLayout *row, int column, const QString &label, QWidget *control, int width) {
    VeskTextOptions o;
    o.bold = true;
    row->addWidget(VeskText::primary12(label, o), 0, column, Qt::AlignLeft | Qt::AlignBottom);
    control->setFixedWidth(width);
    control->setMinimumHeight(40);
    row->addWidget(control, 1, column, Qt::AlignBottom);
}

void BmmControls::refresh(const BMMViewModel &model) {
    picker_->setSelectedId(model.fundingWalletId());
    // Skips the write when the text is unchanged, as refresh also runs for changes that have
    // nothing to do with the bids.
    if (minBid_->text() != model.minBidText()) minBid_->setText(model.minBidText());
    // Only a value that really changed is written back, so the cursor stays where the user types.
    if (maxBid_->text() != model.maxBidText()) maxBid_->setText(model.maxBidText());
    // Covers both the typed text's error and that of an accepted max the min bid has since passed;
    // no error clears the line.
    maxBid_->setError(model.maxBidError());
    const bool running = model.running();
    startStop_->setLabel(running ? kStop : kStart);
    // A running bidder can always be stopped.
    startStop_->setButtonDisabled(!model.canBid() && !running);
    lightNote_->setVisible(model.isLight());
    funding_->setVisible(model.fundingWarning());
    // Set even while the line is hidden, so it holds the current text when it next appears.
    funding_->setText(model.fundingWarningLabel());
}

QCoro::Task<void> BmmControls::bidManually() {
    // The widget can be destroyed while the dialog is open, and this coroutine would then resume
    // with a dangling this. The guarded pointer becomes null in that case.
    QPointer<BmmControls> self(this);
    // The min bid and the block worth are read once, at opening.
    auto dialog = bmm_dialogs::manualBid(this, model_.minBidSats(), model_.blockWorthSats());
    const std::optional<qint64> sats = co_await std::move(dialog);
    // The widget is checked before any member is used. If the dialog gave no amount, nothing is
    // bid.
    if (!self || !sats) co_return;
    // Reaches the model through the checked pointer; the amount goes on in whole sats.
    co_await self->model_.bidManually(*sats);
}
