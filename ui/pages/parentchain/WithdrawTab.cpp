/*
 * Builds the withdraw form once and keeps it in step with the view model. Typing, pasting, MAX and
 * Clear All write into the model, and build writes the model's values back into the fields, the
 * fee rows, the busy state and the error line. Send awaits the model's peg-out and then brings a
 * remaining error into view. The form sits in a fitted view inside a focus frame, and Send is
 * placed beside that frame rather than in it, which keeps it out of the scrolled part.
 */
#include "ui/pages/parentchain/WithdrawTab.h"

#include "core/utils/Async.h"
#include "core/utils/DecimalText.h"
#include "ui/pages/parentchain/FeeRow.h"
#include "ui/theme/VeskBoxDecoration.h"
#include "ui/widgets/buttons/PasteButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskFittedForm.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskFocusFrame.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The summary's rounded box.
class SummaryBox : public VeskWidget {
public:
    explicit SummaryBox(QWidget *parent = nullptr) : VeskWidget(parent) {}

protected:
    // The colour and radius are read from the theme at each paint, so a repaint is enough to pick
    // up changed values.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        VeskBoxDecoration d;
        d.color = theme().colors().surfaceSecondary;
        d.radius = theme().chrome().borderRadius;
        d.paint(p, QRectF(rect()));
    }
};

} // namespace

WithdrawTab::WithdrawTab(QWidget *parent) : ViewModelWidget<ParentChainTabViewModel>(parent) {
    auto *form = new QWidget;
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    // The handler writes both the field and the model, so the two agree without relying on the
    // field to report a change made by setText.
    auto *paste = new PasteButton([this](const QString &text) {
        address_->setText(text);
        model().setAddress(text);
    });
    paste->setObjectName(QStringLiteral("withdrawPaste"));
    VeskTextFieldOptions a;
    a.label = QStringLiteral("Pay To");
    a.hintText = QStringLiteral("Enter a L1 bitcoin-address (e.g. tb1qxyz0wm8hf7j3qnfjr5rc7n9fjfr6ynmrsnf4hk)");
    a.suffix = paste;
    a.onChanged = [this](const QString &text) { model().setAddress(text); };
    address_ = new VeskTextField(a);
    address_->setObjectName(QStringLiteral("withdrawAddress"));
    col->addWidget(address_);

    VeskButtonOptions link;
    link.variant = ButtonVariant::link;
    // MAX writes to the model alone, and the field gets the text when build next runs. The amount
    // therefore takes the same way in as a typed one.
    max_ = new VeskButton(QStringLiteral("MAX"),
                          VeskButton::sync([this] { model().setAmount(shortestDecimal(model().maxAmount())); }), link);
    max_->setObjectName(QStringLiteral("withdrawMax"));
    amount_ = new NumericField(QStringLiteral("Amount"), QStringLiteral("0.00"), max_);
    amount_->setObjectName(QStringLiteral("withdrawAmount"));
    // textEdited is emitted for the user's edits and not for setText, so text that build writes is
    // not sent back to the model as a new edit.
    connect(amount_->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &text) { model().setAmount(text); });
    col->addWidget(amount_);

    VeskTextFieldOptions l;
    l.label = QStringLiteral("Label (optional)");
    l.hintText = QStringLiteral("Enter a label");
    l.onChanged = [this](const QString &text) { model().setLabel(text); };
    label_ = new VeskTextField(l);
    label_->setObjectName(QStringLiteral("withdrawLabel"));
    col->addWidget(label_);

    auto *summary = new SummaryBox;
    auto *rows = new QVBoxLayout(summary);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(8);
    const char *labels[4] = {"Withdrawal Amount", "Sidechain Fee", "Mainchain Fee", "Total Cost"};
    // The order of the labels matters: build fills rows_[0] to rows_[3] with the amount, the
    // sidechain fee, the mainchain fee and the total, and the header's row accessors use the same
    // indexes.
    for (int i = 0; i < 4; ++i) {
        rows_[i] = new FeeRow(QString::fromLatin1(labels[i]));
        rows->addWidget(rows_[i]);
    }
    col->addWidget(summary);

    send_ = new VeskButton(QStringLiteral("Send"), [this]() -> QCoro::Task<void> {
        // The tab can be destroyed while the peg-out or the event loop turn is awaited, so self is
        // checked after each wait before a member is used.
        QPointer<WithdrawTab> self(this);
        co_await model().executePegOut(this);
        if (!self || !self->model().withdrawError()) co_return;
        // The error is written to the card directly, so it is in place before revealError is
        // called, whether or not a render has run.
        self->card_->setErrorText(self->model().withdrawError());
        // The card shows its new line on the next turn of the loop.
        co_await yieldToEventLoop();
        if (self) self->card_->revealError();
    });
    send_->setObjectName(QStringLiteral("withdrawSend"));
    send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The form above Send scrolls inside the card where the page is lower
    // than the card, so Send and the card's title and error line stay in view.
    auto *view = new VeskFittedForm;
    view->setObjectName(QStringLiteral("withdrawForm"));
    view->setContent(form);
    // view_ is declared as a plain QWidget and fitInto casts it back to VeskFittedForm without a
    // check, so no other kind of widget may be stored in it.
    view_ = view;
    // The fee summary is plain text: while the form scrolls, its frame is a
    // Tab stop whose keys scroll it there.
    auto *frame = VeskFocusFrame::scrolling(view);
    frame->setAccessibleName(QStringLiteral("Withdraw to Parent Chain"));
    auto *body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(16);
    // The frame takes the stretch and Send has none, so spare height goes to the form.
    bodyCol->addWidget(frame, 1);
    bodyCol->addWidget(send_);

    menu_ = new VeskRowMenuButton([this] {
        return QList<VeskMenuEntity *>{
            VeskMenuItem::text(QStringLiteral("Clear All"), [this] { model().clearForm(); })};
    });
    menu_->setObjectName(QStringLiteral("withdrawMenu"));
    menu_->setMenuName(QStringLiteral("More actions for the withdrawal"));
    VeskCardOptions o;
    o.title = QStringLiteral("Withdraw to Parent Chain");
    o.subtitle = QStringLiteral("Withdraw bitcoin from the sidechain to the parent chain");
    o.headerAction = menu_;
    card_ = new VeskCard(body, o);
    card_->setObjectName(QStringLiteral("withdrawCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
}

void WithdrawTab::fitInto(QScrollArea *page) { static_cast<VeskFittedForm *>(view_)->watch(page, card_); }

void WithdrawTab::build(ParentChainTabViewModel &model) {
    // Each text is compared first because setText moves the caret to the end, which would disturb
    // typing in the middle of a field at every render. When the model already holds what the field
    // shows, nothing is written.
    if (address_->text() != model.address()) address_->setText(model.address());
    // setText leaves the caret at the end, where a capped amount wants it.
    if (amount_->text() != model.amount()) amount_->setText(model.amount());
    if (label_->text() != model.label()) label_->setText(model.label());
    // Unset values count as zero. With an amount of 0.5 and both fees at 0.0001, the rows receive
    // 0.5, 0.0001, 0.0001 and a total of 0.5002.
    rows_[0]->setAmount(model.pegAmount().value_or(0.0));
    rows_[1]->setAmount(model.sidechainFee().value_or(0.0));
    rows_[2]->setAmount(model.mainchainFee().value_or(0.0));
    rows_[3]->setAmount(model.totalCost());
    send_->setLoading(model.isBusy());
    card_->setErrorText(model.withdrawError());
}
