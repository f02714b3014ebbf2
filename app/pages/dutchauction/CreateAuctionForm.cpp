/*
 * Lays out the fields for a new auction and ties them to the view model in both directions. Typing
 * goes through a field's change callback into the model's form, and refresh() brings the model's
 * texts, error and busy state back into the same widgets. The error line and the button live in a
 * separate footer widget, which takeFooter() releases so that a panel can hold it elsewhere. The
 * form keeps a reference to the model, so the model has to outlive it.
 */
#include "app/pages/dutchauction/CreateAuctionForm.h"

#include "app/pages/dutchauction/DutchAuctionViewModel.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskKeepInView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using Form = DutchAuctionViewModel::Form;

// The member pointer says which string of the model's form this field edits, so one helper serves
// the seven fields. The callback holds the model as a plain pointer and relies on it being alive
// while the field can still be typed in.
VeskTextField *formField(DutchAuctionViewModel &model, const QString &label, const QString &hint, const char *name,
                         QString Form::*member) {
    VeskTextFieldOptions o;
    o.label = label;
    o.hintText = hint;
    DutchAuctionViewModel *m = &model;
    o.onChanged = [m, member](const QString &text) { m->editForm(member, text); };
    auto *field = new VeskTextField(o);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(label);
    return field;
}

// Two fields side by side, each on its half. A label that wraps where the
// other does not ("Duration (blocks)" at a large text size) would push its
// box below the other's: both stand on the row's bottom instead, so the two
// boxes share one line and each label sits right above its own box.
QHBoxLayout *pair(QWidget *left, QWidget *right) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(left, 1, Qt::AlignBottom);
    row->addWidget(right, 1, Qt::AlignBottom);
    return row;
}

// The comparison keeps the field and the model from chasing each other: editForm() has already
// stored what was typed, so a refresh during typing finds equal text and writes nothing.
void write(VeskTextField *field, const QString &text) {
    if (field->text() != text) field->setText(text);
}

} // namespace

CreateAuctionForm::CreateAuctionForm(DutchAuctionViewModel &model, QWidget *parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("createAuctionForm"));
    baseAsset_ = formField(model, QStringLiteral("Base Asset ID"), QStringLiteral("Asset to auction"),
                           "createBaseAsset", &Form::baseAsset);
    quoteAsset_ = formField(model, QStringLiteral("Quote Asset ID"), QStringLiteral("Quote asset"), "createQuoteAsset",
                            &Form::quoteAsset);
    baseAmount_ = formField(model, QStringLiteral("Base Amount"), QStringLiteral("Amount to auction"),
                            "createBaseAmount", &Form::baseAmount);
    startBlock_ = formField(model, QStringLiteral("Start Block"), QStringLiteral("Block to start auction"),
                            "createStartBlock", &Form::startBlock);
    duration_ = formField(model, QStringLiteral("Duration (blocks)"), QStringLiteral("Auction duration"),
                          "createDuration", &Form::duration);
    initialPrice_ = formField(model, QStringLiteral("Initial Price"), QStringLiteral("Starting price"),
                              "createInitialPrice", &Form::initialPrice);
    finalPrice_ = formField(model, QStringLiteral("Final Price"), QStringLiteral("Ending price"), "createFinalPrice",
                            &Form::finalPrice);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addLayout(pair(baseAsset_, quoteAsset_));
    col->addWidget(baseAmount_);
    col->addLayout(pair(startBlock_, duration_));
    col->addLayout(pair(initialPrice_, finalPrice_));
    col->addWidget(VeskText::secondary13(QStringLiteral("Estimated creation fee: ~1,000 sats (network fee)")));
    error_ = VeskText::primary13(QString());
    VeskTextStyle s = error_->textStyle();
    s.role = &VeskColor::error;
    s.ellipsis = false;
    // A failure text that comes back from the node can be long: without ellipsis and line limit it
    // wraps in full instead of being cut.
    s.maxLines.reset();
    error_->setTextStyle(s);
    error_->setObjectName(QStringLiteral("createAuctionError"));
    error_->hide();
    DutchAuctionViewModel *m = &model;
    // The task is handed back to the button instead of being detached here. A second press during
    // a running creation is harmless, as createDutchAuction() returns at once while it is busy.
    create_ = new VeskButton(QStringLiteral("Create Auction"), [m] { return m->createDutchAuction(); });
    create_->setObjectName(QStringLiteral("createAuctionButton"));
    footer_ = new QWidget;
    footer_->setObjectName(QStringLiteral("createAuctionFooter"));
    auto *foot = new QVBoxLayout(footer_);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(12);
    foot->addWidget(error_);
    foot->addWidget(create_);
    col->addWidget(footer_);
}

QWidget *CreateAuctionForm::takeFooter() {
    // Leaving the layout does not change the parent: the footer stays a child of this form until
    // the caller places it elsewhere. refresh() goes on writing to the error line and the button
    // in it, so the footer has to live as long as the form is refreshed.
    layout()->removeWidget(footer_);
    return footer_;
}

void CreateAuctionForm::refresh() {
    const DutchAuctionViewModel::Form &f = model_.form();
    write(baseAsset_, f.baseAsset);
    write(quoteAsset_, f.quoteAsset);
    write(baseAmount_, f.baseAmount);
    write(startBlock_, f.startBlock);
    write(duration_, f.duration);
    write(initialPrice_, f.initialPrice);
    write(finalPrice_, f.finalPrice);
    // An absent error hides the line, so it takes no room in the footer.
    const std::optional<QString> &error = model_.createError();
    error_->setText(error.value_or(QString()));
    error_->setVisible(error.has_value());
    // The line grows the form below the fold of the panel, where the person
    // just pressed the button: the panel follows, so both stay in sight.
    if (error != shownError_ && error) VeskKeepInView::start(footer_);
    // Remembering the last error brings the footer into view once per change, not on each refresh.
    // Going from none to "A" scrolls, a later refresh with "A" does not, and "A" after a refresh
    // without error scrolls again.
    shownError_ = error;
    create_->setLoading(model_.isCreating());
}
