#include "ui/widgets/containers/VeskCard.h"

#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/containers/CardHeader.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskShadow.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The card's box, drawn with the look's panel style.
class CardPanel : public VeskWidget {
public:
    explicit CardPanel(VeskCard *card) : card_(card) { setObjectName(QStringLiteral("cardPanel")); }

    // The corner radius of the box when its fill hides what lies under it.
    std::optional<qreal> opaqueRadius() const {
        const VeskBoxDecoration d = decoration();
        if (d.horizontalGradient.isEmpty() ? d.color.alpha() < 255
                                           : std::any_of(d.horizontalGradient.begin(), d.horizontalGradient.end(),
                                                         [](const auto &stop) { return stop.second.alpha() < 255; }))
            return std::nullopt;
        return d.radius;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        decoration().paint(p, QRectF(rect()));
    }

private:
    VeskBoxDecoration decoration() const {
        const auto &chrome = theme().chrome();
        if (chrome.bevel) return chrome.panelDecoration(theme().colors());
        VeskBoxDecoration d;
        d.color = card_->panelColor();
        d.border = VeskBorder::all(theme().colors().border, 1);
        d.radius = card_->cornerRadius();
        return d;
    }

    VeskCard *card_;
};

// The 33 px title bar of the bevelled look; taller only when its row cannot
// be squeezed into 33 px (a large text size), and as tall as its title where
// the title wraps, so that the white title stays on the bar's gradient.
class CardTitleBar : public VeskWidget {
public:
    static constexpr int kHeight = 33;
    CardTitleBar() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }
    QSize sizeHint() const override { return QSize(VeskWidget::sizeHint().width(), barHeight()); }
    QSize minimumSizeHint() const override { return QSize(VeskWidget::minimumSizeHint().width(), barHeight()); }
    // Its height is its own, not its row's: the row's buttons give up room.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        VeskWidget::resizeEvent(event);
        // A narrower title may wrap onto another line.
        if (barHeight() != height()) updateGeometry();
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        theme().chrome().titleBarDecoration(theme().colors()).paint(p, QRectF(rect()));
    }

private:
    // The texts decide: a field gives up its padding first, a button its room;
    // a box of a fixed size (an icon button, grown with the text) keeps it
    // whole.
    int barHeight() const {
        int need = kHeight;
        for (const QWidget *w : findChildren<QWidget *>()) {
            if (w->isHidden()) continue;
            need = std::max(need, w->minimumHeight());
            if (!(qobject_cast<const VeskTextView *>(w) || qobject_cast<const VeskTextFieldBox *>(w))) continue;
            int text = w->minimumSizeHint().height();
            // A title laid out at its width may wrap.
            if (auto *t = qobject_cast<const VeskTextView *>(w); t && t->width() >= t->minimumSizeHint().width())
                text = std::max(text, t->heightForWidth(t->width()));
            need = std::max(need, text + 4);
        }
        return need;
    }
};

QWidget *makeCloseButton(bool boxed, std::function<void()> onTap) {
    if (boxed) return new VeskIconBoxButton(VeskSvgAsset::x, std::move(onTap), QStringLiteral("Close"), 28);
    VeskButtonOptions o;
    o.variant = ButtonVariant::icon;
    o.icon = VeskSvgAsset::iconClose;
    auto *button = new VeskButton(QString(), VeskButton::sync(std::move(onTap)), o);
    button->setAccessibleName(QStringLiteral("Close"));
    return button;
}
} // namespace

VeskCard::VeskCard(QWidget *child, const VeskCardOptions &options, QWidget *parent)
    : VeskWidget(parent), child_(child), options_(options) {
    setObjectName(QStringLiteral("veskCard"));
    panel_ = new CardPanel(this);
    panelLayout_ = new QVBoxLayout(panel_);
    panelLayout_->setContentsMargins(0, 0, 0, 0);
    panelLayout_->setSpacing(0);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("cardBody"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setSpacing(0);
    if (options_.withPadding)
        bodyLayout_->setContentsMargins(16, options_.extraTopPadding ? 32 : 16, 16, options_.bottomPadding ? 16 : 0);
    else bodyLayout_->setContentsMargins(0, 0, 0, 0);
    if (child_) bodyLayout_->addWidget(child_, 1);
    panelLayout_->addWidget(body_, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *shadow = new VeskShadow(panel_, options_.shadowSize);
    shadow->setOpaqueRadius([panel = static_cast<CardPanel *>(panel_)] { return panel->opaqueRadius(); });
    outer->addWidget(shadow);
    buildHeader();
}

QColor VeskCard::panelColor() const {
    const auto &chrome = theme().chrome();
    if (options_.color) return *options_.color;
    if (chrome.terminal) return theme().colors().surface;
    return chrome.panelDecoration(theme().colors()).color;
}

qreal VeskCard::cornerRadius() const {
    const auto &chrome = theme().chrome();
    if (chrome.bevel) return chrome.panelDecoration(theme().colors()).radius;
    return chrome.terminal ? chrome.borderRadius : chrome.borderRadiusLarge;
}

void VeskCard::setSubtitle(const QString &subtitle) {
    if (options_.subtitle == subtitle) return;
    options_.subtitle = subtitle;
    buildHeader();
}

VeskCard::HeaderLook VeskCard::headerLook() const {
    HeaderLook look;
    look.bevel = theme().chrome().bevel.has_value();
    look.dorvane = theme().style() == VeskThemeStyle::dorvaneV2;
    if (look.bevel) {
        look.error = theme().colors().error;
        look.hint = theme().colors().textHint;
    }
    return look;
}

void VeskCard::themeChanged() {
    // Everything else in the header follows the look when painted.
    if (headerBuiltFor_ != headerLook()) buildHeader();
    VeskWidget::themeChanged();
}

void VeskCard::buildHeader() {
    // The header's shape depends on the look: rebuilt on a switch, the child stays.
    // The page's action is lifted out first so deleting the old header spares it.
    if (options_.headerAction) options_.headerAction->setParent(this);
    delete titleBar_;
    titleBar_ = nullptr;
    delete header_;
    header_ = nullptr;
    delete headerGap_;
    headerGap_ = nullptr;
    closeButton_ = nullptr;

    headerBuiltFor_ = headerLook();
    const bool bevel = headerBuiltFor_->bevel;
    const bool dorvane = headerBuiltFor_->dorvane;
    const bool hasTitle = !options_.title.isEmpty();
    auto close = [this] { closeCard(); };

    if (bevel && hasTitle) {
        titleBar_ = new CardTitleBar;
        titleBar_->setObjectName(QStringLiteral("cardTitleBar"));
        auto *row = new QHBoxLayout(titleBar_);
        row->setContentsMargins(8, 0, 4, 0);
        row->setSpacing(0);
        VeskTextOptions o;
        o.bold = true;
        o.color = QColor(Qt::white);
        auto *title = VeskText::primary15(options_.title, o);
        title->setObjectName(QStringLiteral("cardTitle"));
        title->setAccessibleRole(QAccessible::Heading);
        row->addWidget(title, 1, Qt::AlignVCenter);
        if (options_.headerAction) row->addWidget(options_.headerAction, 0, Qt::AlignVCenter);
        if (options_.withCloseButton) {
            closeButton_ = makeCloseButton(false, close);
            row->addWidget(closeButton_, 0, Qt::AlignVCenter);
        }
        panelLayout_->insertWidget(0, titleBar_);
    }

    header_ = new QWidget;
    header_->setObjectName(QStringLiteral("cardHeaderRow"));
    auto *hl = new QHBoxLayout(header_);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    if (bevel && hasTitle) {
        if (options_.errorText || !options_.subtitle.isEmpty()) {
            VeskTextOptions o;
            o.ellipsis = false;
            o.color = options_.errorText ? theme().colors().error : theme().colors().textHint;
            auto *line = VeskText::primary12(options_.errorText.value_or(options_.subtitle), o);
            line->setObjectName(options_.errorText ? QStringLiteral("cardError") : QStringLiteral("cardSubtitle"));
            // A failure shown where the focus is not is spoken as it shows.
            if (options_.errorText) line->setAccessibleRole(QAccessible::AlertMessage);
            hl->addWidget(line, 1);
        }
    } else if (hasTitle) {
        hl->addWidget(new CardHeader(options_.title, options_.subtitle, options_.errorText), 1);
        if (options_.headerAction) hl->addWidget(options_.headerAction, 0, Qt::AlignTop);
        if (options_.withCloseButton) {
            closeButton_ = makeCloseButton(dorvane, close);
            hl->addWidget(closeButton_, 0, Qt::AlignTop);
        }
    } else if (options_.withCloseButton) {
        hl->addStretch(1);
        closeButton_ = makeCloseButton(dorvane, close);
        hl->addWidget(closeButton_);
    }
    if (closeButton_) closeButton_->setObjectName(QStringLiteral("cardClose"));
    // On the title bar an action takes the bar's caption colour, as the title does.
    if (auto *button = qobject_cast<VeskButton *>(options_.headerAction)) {
        if (!actionTextColor_) actionTextColor_ = button->options().textColor;
        // A button with a face of its own keeps its caption's colour on it.
        const bool faceless =
            button->options().variant == ButtonVariant::ghost || button->options().variant == ButtonVariant::link;
        button->setTextColor(bevel && hasTitle && faceless ? std::optional<QColor>(QColor(Qt::white))
                                                           : *actionTextColor_);
    }
    // Moving the action hid it; only a titled card shows it, an untitled one keeps it hidden.
    if (options_.headerAction) options_.headerAction->setVisible(options_.headerAction->parentWidget() != this);
    if (hl->count() == 0) {
        delete header_;
        header_ = nullptr;
    } else {
        bodyLayout_->insertWidget(0, header_);
    }
    if (hasTitle) {
        headerGap_ = new QWidget;
        headerGap_->setFixedHeight(8);
        bodyLayout_->insertWidget(header_ ? 1 : 0, headerGap_);
    }
    if (options_.titleOnOneLine)
        for (QWidget *part : {static_cast<QWidget *>(titleBar_), header_})
            for (auto *title :
                 part ? part->findChildren<VeskTextView *>(QStringLiteral("cardTitle")) : QList<VeskTextView *>()) {
                VeskTextStyle oneLine = title->textStyle();
                oneLine.maxLines = 1;
                oneLine.ellipsis = true;
                title->setTextStyle(oneLine);
                VeskElision::markOnPurpose(title);
                title->setTipWhileCut(true);
            }
    // Built after the content, the header's controls still come first for Tab.
    veskTabInPlace(this, {titleBar_, header_});
}

namespace {
// Keeps a card's new error line, and the control with the focus in the
// card, in sight while the layout passes after the line came settle (a board
// that places its cards by hand moves them a turn later). It ends once the
// focus leaves the card or the person scrolls, types or clicks.
class ErrorInSight : public QObject {
public:
    ErrorInSight(VeskCard *card, QScrollArea *scroll) : QObject(card), card_(card), scroll_(scroll) {
        setObjectName(QStringLiteral("veskErrorInSight"));
        for (QObject *old : card->findChildren<QObject *>(objectName(), Qt::FindDirectChildrenOnly))
            if (old != this) delete old;
        card->installEventFilter(this);
        if (scroll->widget()) scroll->widget()->installEventFilter(this);
        qApp->installEventFilter(this);
        for (QScrollBar *bar : {scroll->verticalScrollBar(), scroll->horizontalScrollBar()})
            connect(bar, &QAbstractSlider::actionTriggered, this, &ErrorInSight::stop);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!now || !card_ || !card_->isAncestorOf(now)) stop();
        });
        schedule();
    }
    ~ErrorInSight() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel: stop(); break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            if (movesTheCard(watched)) schedule();
            break;
        default: break;
        }
        return false;
    }

private:
    // The card, the view's content, a widget between them (a board's cell,
    // which a card above pushes down without a move of the card itself), or
    // the view's own size.
    bool movesTheCard(QObject *watched) const {
        if (!card_ || !scroll_ || !watched->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(watched);
        if (w == card_ || w == scroll_->viewport()) return true;
        QWidget *content = scroll_->widget();
        return content && (w == content || (w->isAncestorOf(card_) && content->isAncestorOf(w)));
    }
    void schedule() {
        if (scheduled_ || stopped_) return;
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            scheduled_ = false;
            if (card_ && !stopped_) card_->revealError();
        });
    }
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<VeskCard> card_;
    QPointer<QScrollArea> scroll_;
    bool scheduled_ = false;
    bool stopped_ = false;
};
} // namespace

void VeskCard::setErrorText(std::optional<QString> errorText) {
    if (errorText == options_.errorText) return;
    options_.errorText = std::move(errorText);
    buildHeader();
    // A failure of what the person just did in the card (Return on its
    // button) shows at the card's top, which a short window may have
    // scrolled away while the focus is further down: it comes into sight,
    // and stays there while the layout settles around the new line.
    QWidget *focus = QApplication::focusWidget();
    if (!options_.errorText || !focus || !isAncestorOf(focus)) return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            new ErrorInSight(this, scroll);
            return;
        }
}

void VeskCard::revealError() {
    QWidget *line = findChild<QWidget *>(QStringLiteral("cardError"));
    if (!line) return;
    // Laid out now, so that its place is known before scrolling to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(w);
        if (!scroll || !scroll->widget() || !scroll->widget()->isAncestorOf(line)) continue;
        // The control the person is on stays in sight too, where both fit;
        // one move, so that a view that cannot show both does not swing.
        QScrollBar *bar = scroll->verticalScrollBar();
        const int view = scroll->viewport()->height();
        int value = bar->value();
        const auto bring = [&](QWidget *part, int margin) {
            const QRect at(part->mapTo(scroll->widget(), QPoint(0, 0)), part->size());
            if (at.top() - margin < value) value = at.top() - margin;
            else if (at.bottom() + 1 + margin > value + view) value = at.bottom() + 1 + margin - view;
        };
        if (focus && isAncestorOf(focus)) bring(focus, 8);
        bring(line, 12);
        value = std::clamp(value, bar->minimum(), bar->maximum());
        if (value != bar->value()) bar->setValue(value);
        return;
    }
}

int VeskCard::headerLeastWidth() const {
    // The row that holds the title beside the action: a title bar, else the header row.
    QWidget *row = titleBar_ ? titleBar_ : header_;
    if (!row || row->width() <= 0 || width() <= 0) return 0;
    int words = 0;
    for (const char *name : {"cardTitle", "cardSubtitle", "cardError"})
        for (const QWidget *w : findChildren<QWidget *>(QString::fromLatin1(name)))
            if (!w->isHidden()) words = qMax(words, w->sizeHint().width());
    if (titleBar_) words += 12; // the bar's own margins
    const QWidget *action = options_.headerAction;
    const int beside = action && action->parentWidget() != this ? action->sizeHint().width() + 8 : 0;
    return words + beside + (width() - row->width());
}

void VeskCard::closeCard() {
    if (options_.onClose) {
        VeskActionErrors::run(this, options_.onClose);
        return;
    }
    VeskDialogRoute::closeOf(this);
}
