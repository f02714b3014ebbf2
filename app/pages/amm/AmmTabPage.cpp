/*
 * Builds the swap form once and afterwards only rewrites its values from the view model. Widget
 * callbacks push edits straight into the model and touch no other widget; what the user sees in
 * response comes back through refresh, which reads the model and updates dropdowns, fields, quote,
 * slippage choice, button and error together. The list of assets last given to the dropdowns is
 * kept, so that they are refilled only when it changes.
 */
#include "app/pages/amm/AmmTabPage.h"

#include "app/pages/amm/AmmQuote.h"
#include "app/pages/assetparts/FormColumn.h"
#include "core/formats/Ticker.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

VeskTextView *sideLabel(const QString &text) {
    VeskTextOptions o;
    o.bold = true;
    return VeskText::primary13(text, o);
}

// Used when the line is built and again on each refresh, so both give the same wording for the
// current percentage.
QString slippageLabel(double percent) {
    return QStringLiteral("Min. received (") + amm_quote::percentText(percent) + QStringLiteral("% slippage)");
}

} // namespace

AmmTabPage::AmmTabPage(QWidget *parent) : TabPage(QStringLiteral("ammTabPage"), parent) {
    // build has to run before refresh: refresh uses the widget pointers without a null check, and
    // they are null until build has set them.
    bind(&AmmTabPage::build, &AmmTabPage::refresh);
}

QWidget *AmmTabPage::build(AmmSwapViewModel &model) {
    // The callbacks below capture this plain pointer, so the model has to live as long as the
    // widgets that hold them.
    AmmSwapViewModel *m = &model;
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);

    // The two sides share one grid: each asset dropdown takes 2 parts of the
    // width and each field 3, so both fields are as wide whatever the assets'
    // names (a long name no longer narrows one side).
    auto *sides = new QGridLayout;
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setHorizontalSpacing(8);
    sides->setVerticalSpacing(8);
    sides->setColumnStretch(0, 2);
    sides->setColumnStretch(1, 3);
    col->addLayout(sides);

    // Rows of the grid: 0 and 3 hold labels over both columns, 1 and 4 an asset dropdown beside
    // its field, and 2 the direction button.
    sides->addWidget(sideLabel(QStringLiteral("You pay")), 0, 0, 1, 2);
    // Starts without items; refresh fills the list, because shownOptions_ is still empty and the
    // model's list has at least the native coin.
    spendAsset_ = new VeskDropdownButton<QString>({}, model.assetSpend(), [m](QString v) { m->setAssetSpend(v); });
    spendAsset_->setObjectName(QStringLiteral("ammSpendAsset"));
    spendAsset_->setAccessibleName(QStringLiteral("Asset you pay"));
    VeskTextFieldOptions a;
    a.hintText = QStringLiteral("0");
    a.onChanged = [m](const QString &text) { m->setAmountText(text); };
    amount_ = new VeskTextField(a);
    amount_->setObjectName(QStringLiteral("ammAmount"));
    amount_->setAccessibleName(QStringLiteral("You pay"));
    sides->addWidget(spendAsset_, 1, 0);
    sides->addWidget(amount_, 1, 1);

    direction_ = new VeskIconBoxButton(
        VeskSvgAsset::arrowDownUp, [m] { m->swapAssets(); }, QStringLiteral("Swap direction"), 28);
    direction_->setObjectName(QStringLiteral("ammDirection"));
    // Spans both columns and is centred, so the button keeps its own width instead of being
    // stretched over the grid.
    sides->addWidget(direction_, 2, 0, 1, 2, Qt::AlignHCenter);

    sides->addWidget(sideLabel(QStringLiteral("You receive (estimated)")), 3, 0, 1, 2);
    receiveAsset_ =
        new VeskDropdownButton<QString>({}, model.assetReceive(), [m](QString v) { m->setAssetReceive(v); });
    receiveAsset_->setObjectName(QStringLiteral("ammReceiveAsset"));
    receiveAsset_->setAccessibleName(QStringLiteral("Asset you receive"));
    VeskTextFieldOptions r;
    r.hintText = QStringLiteral("0");
    // The received amount is an estimate from the model, written by refresh; the user can't edit
    // it, so the field needs no onChanged callback.
    r.readOnly = true;
    receive_ = new VeskTextField(r);
    receive_->setObjectName(QStringLiteral("ammReceive"));
    receive_->setAccessibleName(QStringLiteral("You receive (estimated)"));
    sides->addWidget(receiveAsset_, 4, 0);
    sides->addWidget(receive_, 4, 1);

    rate_ = new VeskDetailLine(QStringLiteral("Rate"), QString());
    rate_->setObjectName(QStringLiteral("ammRate"));
    fee_ = new VeskDetailLine(QStringLiteral("Swap Fee (0.3%)"), QString());
    fee_->setObjectName(QStringLiteral("ammFee"));
    minimum_ = new VeskDetailLine(slippageLabel(model.slippage()), QString());
    minimum_->setObjectName(QStringLiteral("ammMinimum"));
    for (VeskDetailLine *line : {rate_, fee_, minimum_}) line->keepValueWhole();
    quote_ = new VeskDetailGroup({rate_, fee_, minimum_});
    quote_->setObjectName(QStringLiteral("ammQuote"));
    col->addWidget(quote_);

    QStringList choices;
    // The labels follow the order of kSlippageChoices, so a segment's index is also the index of
    // its percentage.
    for (double c : AmmSwapViewModel::kSlippageChoices) choices << amm_quote::percentText(c) + QLatin1Char('%');
    auto *settings = new QWidget;
    auto *settingsCol = new QVBoxLayout(settings);
    settingsCol->setContentsMargins(0, 8, 0, 0);
    settingsCol->setSpacing(8);
    settingsCol->addWidget(VeskText::secondary13(QStringLiteral("Slippage Tolerance")));
    // Starts with nothing selected (-1) and leaves the choice to refresh. The range check lets -1,
    // or an index past the array, pass without reading outside it. Index 2, for example, sets a
    // slippage of 1.0.
    slippage_ = new VeskSegments(choices, -1, [m](int index) {
        if (index >= 0 && index < int(AmmSwapViewModel::kSlippageChoices.size()))
            m->setSlippage(AmmSwapViewModel::kSlippageChoices[size_t(index)]);
    });
    slippage_->setObjectName(QStringLiteral("ammSlippage"));
    slippage_->setAccessibleName(QStringLiteral("Slippage Tolerance"));
    settingsCol->addWidget(slippage_, 0, Qt::AlignLeft);
    advanced_ = new VeskCollapsible(sideLabel(QStringLiteral("Advanced Settings")), settings);
    advanced_->setObjectName(QStringLiteral("ammAdvanced"));
    col->addWidget(advanced_);

    VeskButtonOptions s;
    s.loadingLabel = QStringLiteral("Swapping...");
    // The callback returns the task of executeSwap instead of detaching it, so the button receives
    // the running swap.
    swap_ = new VeskButton(
        QStringLiteral("Swap"), [m] { return m->executeSwap(); }, s);
    swap_->setObjectName(QStringLiteral("ammSwap"));
    col->addSpacing(8);
    col->addWidget(swap_);

    VeskCardOptions o;
    o.title = QStringLiteral("Swap");
    o.subtitle = QStringLiteral("Trade Ridovuvi");
    card_ = new VeskCard(body, o);
    card_->setObjectName(QStringLiteral("ammCard"));
    return new QtPage(new FormColumn(card_, kMaxWidth));
}

void AmmTabPage::refresh(AmmSwapViewModel &model) {
    const std::vector<AmmSwapViewModel::AssetOption> options = model.assetOptions();
    // Compares values and labels in order, so a renamed asset refills both dropdowns just as an
    // added one does, while an ordinary render leaves their lists alone.
    if (options != shownOptions_) {
        shownOptions_ = options;
        QList<VeskDropdownItem<QString>> items;
        // The dropdown item takes the label first and the value second, the reverse of
        // AssetOption.
        for (const auto &o : options) items.append({o.label, o.value});
        spendAsset_->setItems(items);
        receiveAsset_->setItems(items);
    }
    // Set after the items, so that the current assets are looked up in the new list.
    spendAsset_->setValue(model.assetSpend());
    receiveAsset_->setValue(model.assetReceive());

    // Amounts are whole base units: the fields name the unit they carry
    // (sats of the native coin; an asset's own units have no name).
    const QString sats = activeTicker().subunit;
    // An empty identifier means the native coin, the one case with a unit to show; any other asset
    // clears the suffix left from before.
    amount_->box()->setSuffixText(model.assetSpend().isEmpty() ? sats : QString());
    receive_->box()->setSuffixText(model.assetReceive().isEmpty() ? sats : QString());
    // An amount Swap cannot take says why, under the field, rather than
    // leaving Swap disabled without a word.
    std::optional<QString> refused;
    // An empty field is not an error, so a fresh or cleared form shows no message. The unit is
    // named only when the native coin is paid.
    if (!model.amountText().isEmpty() && !amm_quote::positiveAmount(model.amountText()))
        refused = model.assetSpend().isEmpty() ? QStringLiteral("Enter a whole number of %1 above 0").arg(sats)
                                               : QStringLiteral("Enter a whole number above 0");
    // isVisibleTo asks whether the line would show if the field did, so the test also holds while
    // the whole tab is hidden; isVisible would be false then. The error is set only when its
    // presence or its text differs from what is shown.
    if (amount_->errorLine()->isVisibleTo(amount_) != refused.has_value() ||
        (refused && amount_->errorLine()->text() != *refused))
        amount_->setError(refused);
    // Only a change made by the model (a swap of sides, a cleared form) is
    // written back, so typing keeps its cursor.
    if (amount_->text() != model.amountText()) amount_->setText(model.amountText());
    if (receive_->text() != model.receiveText()) receive_->setText(model.receiveText());

    const std::optional<QString> &rate = model.rateText();
    // Without a rate the whole group is hidden, whatever the fee and minimum lines below would
    // show by themselves.
    quote_->setVisible(rate.has_value());
    rate_->valueView()->setText(rate.value_or(QString()));
    const std::optional<qint64> fee = model.feeEstimate();
    // The fee and minimum lines come and go separately, since the model may have a rate but no
    // value for one of them. The old text may stay in a hidden line.
    fee_->setVisible(fee.has_value());
    if (fee)
        fee_->valueView()->setText(QStringLiteral("~") + QString::number(*fee) + QLatin1Char(' ') +
                                   activeTicker().subunit);
    const std::optional<qint64> minimum = model.minimumReceived();
    minimum_->setVisible(minimum.has_value());
    // Rewritten on every render because the percentage is part of the label and changes with the
    // slippage choice.
    minimum_->labelView()->setText(slippageLabel(model.slippage()));
    if (minimum) minimum_->valueView()->setText(QStringLiteral("~") + QString::number(*minimum));

    const std::optional<int> choice = model.slippageChoice();
    // A slippage that matches none of the choices selects no segment: 0.7 gives -1, while the
    // default 0.5 gives index 1. An unchanged index is not set again.
    if (slippage_->selectedIndex() != choice.value_or(-1)) slippage_->setSelectedIndex(choice.value_or(-1));

    swap_->setButtonDisabled(!model.canSwap());
    // Loading follows the model and not the click, so the button shows a swap for as long as the
    // model reports one.
    swap_->setLoading(model.isSwapping());
    // Passed on every render, so an error the model has cleared also leaves the card.
    card_->setErrorText(model.swapError());
}
