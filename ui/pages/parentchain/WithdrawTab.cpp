#include "ui/pages/parentchain/WithdrawTab.h"

#include "core/utils/Async.h"
#include "core/utils/DecimalText.h"
#include "ui/pages/parentchain/FeeRow.h"
#include "ui/theme/VeskBoxDecoration.h"
#include "ui/widgets/buttons/PasteButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskCard.h"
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
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        VeskBoxDecoration d;
        d.color = theme().colors().surfaceSecondary;
        d.radius = theme().chrome().borderRadius;
        d.paint(p, QRectF(rect()));
    }
};

// The form above Send: as high as its fields where the page has the room,
// and no higher than the page's view leaves it beside the card's header and
// Send, scrolling inside the card then; so Send below it and the card's title
// and error line above it stay in view at any size, an error line that wraps
// included.
class FormView : public VeskScrollArea {
public:
    FormView() { setObjectName(QStringLiteral("withdrawForm")); }
    QSize sizeHint() const override { return QSize(QScrollArea::sizeHint().width(), contentHeight()); }
    QSize minimumSizeHint() const override {
        // At least a field's box, so that what scrolls can be seen to.
        const QWidget *box = widget() ? widget()->findChild<VeskTextFieldBox *>() : nullptr;
        const int least = box ? box->sizeHint().height() : 0;
        return QSize(QScrollArea::minimumSizeHint().width(), std::min(least, contentHeight()));
    }
    // Follows the view of the page and the card around it.
    void watch(QScrollArea *page, QWidget *card) {
        page_ = page;
        card_ = card;
        page->viewport()->installEventFilter(this);
        card->installEventFilter(this);
        scheduleFit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        VeskScrollArea::resizeEvent(event);
        // Its height follows its width, where labels and lines wrap.
        if (event->size().width() != event->oldSize().width()) updateGeometry();
    }
    bool event(QEvent *e) override {
        // The content asks for another height: the card makes room for it.
        if (e->type() == QEvent::LayoutRequest) {
            updateGeometry();
            scheduleFit();
        }
        return VeskScrollArea::event(e);
    }
    bool eventFilter(QObject *watched, QEvent *e) override {
        if ((watched == card_ || (page_ && watched == page_->viewport())) &&
            (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
            scheduleFit();
        return VeskScrollArea::eventFilter(watched, e);
    }

private:
    int contentHeight() const {
        const QWidget *content = widget();
        if (!content) return 0;
        const int w = viewport()->width();
        return content->hasHeightForWidth() && w > 0 ? content->heightForWidth(w) : content->sizeHint().height();
    }
    void scheduleFit() {
        if (fitQueued_) return;
        fitQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            fitQueued_ = false;
            fit();
        });
    }
    void fit() {
        if (!page_ || !card_ || !page_->widget() || !page_->widget()->isAncestorOf(card_) || !isVisible()) return;
        // Heights read from a layout that is laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // What the card holds besides the form, as laid out now: a cap set
        // here takes from the form and the card alike, so the next pass
        // finds the same room.
        const int others = card_->height() - height();
        const int top = card_->mapTo(page_->widget(), QPoint(0, 0)).y();
        const int room = page_->viewport()->height() - top - others;
        const int cap = std::max(minimumSizeHint().height(), room);
        if (cap != maximumHeight()) setMaximumHeight(cap);
    }

    QPointer<QScrollArea> page_;
    QPointer<QWidget> card_;
    bool fitQueued_ = false;
};

} // namespace

WithdrawTab::WithdrawTab(QWidget *parent) : ViewModelWidget<ParentChainTabViewModel>(parent) {
    auto *form = new QWidget;
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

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
    max_ = new VeskButton(QStringLiteral("MAX"),
                          VeskButton::sync([this] { model().setAmount(shortestDecimal(model().maxAmount())); }), link);
    max_->setObjectName(QStringLiteral("withdrawMax"));
    amount_ = new NumericField(QStringLiteral("Amount"), QStringLiteral("0.00"), max_);
    amount_->setObjectName(QStringLiteral("withdrawAmount"));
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
    for (int i = 0; i < 4; ++i) {
        rows_[i] = new FeeRow(QString::fromLatin1(labels[i]));
        rows->addWidget(rows_[i]);
    }
    col->addWidget(summary);

    send_ = new VeskButton(QStringLiteral("Send"), [this]() -> QCoro::Task<void> {
        QPointer<WithdrawTab> self(this);
        co_await model().executePegOut(this);
        if (!self || !self->model().withdrawError()) co_return;
        self->card_->setErrorText(self->model().withdrawError());
        // The card shows its new line on the next turn of the loop.
        co_await yieldToEventLoop();
        if (self) self->card_->revealError();
    });
    send_->setObjectName(QStringLiteral("withdrawSend"));
    send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *view = new FormView;
    view->setContent(form);
    view_ = view;
    // The fee summary is plain text: while the form scrolls, its frame is a
    // Tab stop whose keys scroll it there.
    auto *frame = VeskFocusFrame::scrolling(view);
    frame->setAccessibleName(QStringLiteral("Withdraw to Parent Chain"));
    auto *body = new QWidget;
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(0, 0, 0, 0);
    bodyCol->setSpacing(16);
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

void WithdrawTab::fitInto(QScrollArea *page) { static_cast<FormView *>(view_)->watch(page, card_); }

void WithdrawTab::build(ParentChainTabViewModel &model) {
    if (address_->text() != model.address()) address_->setText(model.address());
    // setText leaves the caret at the end, where a capped amount wants it.
    if (amount_->text() != model.amount()) amount_->setText(model.amount());
    if (label_->text() != model.label()) label_->setText(model.label());
    rows_[0]->setAmount(model.pegAmount().value_or(0.0));
    rows_[1]->setAmount(model.sidechainFee().value_or(0.0));
    rows_[2]->setAmount(model.mainchainFee().value_or(0.0));
    rows_[3]->setAmount(model.totalCost());
    send_->setLoading(model.isBusy());
    card_->setErrorText(model.withdrawError());
}
