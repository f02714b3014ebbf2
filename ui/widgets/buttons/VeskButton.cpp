/*
 * Sizes, paints and runs a button whose look is worked out afresh from its options and the theme.
 * The setters store a value and call refresh(), which brings cursor, key activation, spinner and
 * geometry in line with it. Mouse, keyboard and screen reader presses all end in click(), which
 * marks the button running and starts runAction(); that coroutine clears the mark when the action
 * ends. Size hint, spinner position and painting share contentSize() and padding(), so a change to
 * the content's layout has to reach all three.
 */
#include "ui/widgets/buttons/VeskButton.h"

#include "core/utils/Async.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskFonts.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskAnimation.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace {
constexpr qreal kGap = 8;
constexpr qreal kLedge = 3;
constexpr qreal kSink = 1.5;

// The function is taken by value so that it lives in the coroutine's frame. What it throws is kept
// in the task and comes out at the co_await in runAction(), as with an asynchronous action.
QCoro::Task<void> runSync(std::function<void()> fn) {
    fn();
    co_return;
}
// A disabled button's caption (and icon): faded with its face, then shaded
// in its own hue until it reads at 4.5:1 on that face as drawn, on the page,
// a card or a dialog, so a disabled button still says what it would do.
QColor disabledCaption(const QColor &caption, const QColor &face, const VeskColor &c) {
    // Halves the alpha the colour already has: 1.0 becomes 0.5, and 0.5 becomes 0.25.
    const auto faded = [](QColor color) {
        color.setAlphaF(color.alphaF() * 0.5);
        return color;
    };
    const auto on = [&](const QColor &under) { return VeskContrast::over(faded(face), under); };
    // The starting shade is the faded caption as seen on the page background; the search then has
    // to satisfy the face over all four backgrounds at once, since the button does not know which
    // one it lies on.
    return VeskContrast::nearestShadeOnAll(VeskContrast::over(faded(caption), on(c.background)),
                                           {on(c.background), on(c.surface), on(c.popover), on(c.surfaceSecondary)},
                                           VeskContrast::kText);
}
} // namespace

VeskButton::VeskButton(const QString &label, Action onPressed, const VeskButtonOptions &options, QWidget *parent)
    : VeskWidget(parent), label_(label), onPressed_(std::move(onPressed)), options_(options),
      press_(new VeskAnimation(50, this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(press_, &VeskAnimation::ticked, this, qOverload<>(&QWidget::update));
    connect(press_, &VeskAnimation::statusChanged, this, [this](VeskAnimation::Status s) {
        // A release during the downward run only sets the flag, and the way back starts here once
        // the face is fully down. If the button was pressed again meanwhile, the face stays down
        // until that press is released.
        if (s == VeskAnimation::Status::completed && reverseWhenDone_) {
            reverseWhenDone_ = false;
            if (!pressed_) press_->reverse();
        }
    });
    refresh();
}

VeskButton::Action VeskButton::sync(std::function<void()> fn) {
    // An empty function gives an empty action, so isDisabled() holds instead of a press that does
    // nothing.
    if (!fn) return {};
    return [fn = std::move(fn)]() { return runSync(fn); };
}

void VeskButton::setLabel(const QString &label) {
    label_ = label;
    refresh();
}

void VeskButton::setOnPressed(Action onPressed) {
    onPressed_ = std::move(onPressed);
    refresh();
}

void VeskButton::setOptions(const VeskButtonOptions &options) {
    options_ = options;
    refresh();
}

void VeskButton::setLoading(bool loading) {
    options_.loading = loading;
    refresh();
}

void VeskButton::setLoadingLabel(std::optional<QString> label) {
    options_.loadingLabel = std::move(label);
    refresh();
}

void VeskButton::setButtonDisabled(bool disabled) {
    options_.disabled = disabled;
    refresh();
}

void VeskButton::setIcon(std::optional<VeskSvgAsset> icon) {
    options_.icon = icon;
    refresh();
}

void VeskButton::setTextColor(std::optional<QColor> color) {
    options_.textColor = color;
    refresh();
}

// skipLoading wins over both the caller's flag and a running action, so such a button also accepts
// a click while its last action runs.
bool VeskButton::isLoading() const { return (options_.loading || running_) && !options_.skipLoading; }

QString VeskButton::shownLabel() const {
    // An icon-only button has no caption while loading either, even with a loading label set: the
    // spinner stands alone.
    if (label_.isEmpty()) return QString();
    if (isLoading()) return options_.loadingLabel.value_or(QStringLiteral("Please wait"));
    return label_;
}

QString VeskButton::labelText() const {
    const QString text = shownLabel();
    return theme().chrome().terminal ? text.toUpper() : text;
}

VeskButtonStyle VeskButton::variantStyle() const {
    return VeskButtonStyle::of(options_.variant, theme().colors(), options_.textColor, theme().chrome().terminal);
}

QColor VeskButton::faceColor() const {
    const VeskButtonStyle s = variantStyle();
    return hovered_ ? s.hoverColor : s.backgroundColor;
}

QMarginsF VeskButton::padding() const {
    if (options_.padding) return *options_.padding;
    if (options_.variant == ButtonVariant::icon) {
        const qreal p = options_.small ? 8 : 12;
        return QMarginsF(p, p, p, p);
    }
    return QMarginsF(12, 8, 12, 8);
}

VeskButton::Face VeskButton::face() const {
    const auto &chrome = theme().chrome();
    // The order decides when a look sets several of these: bevel comes before terminal, terminal
    // before modern. A link passes over the first two and ends as modern or pressable, where it is
    // painted without a face.
    if (chrome.bevel && !isLink()) return Face::bevel;
    if (chrome.terminal && !isLink()) return Face::terminal;
    if (chrome.modernControls) return Face::modern;
    return Face::pressable;
}

qreal VeskButton::ledge() const { return face() == Face::pressable && !isLink() ? kLedge : 0; }

qreal VeskButton::pressOffset() const { return face() == Face::pressable && !isLink() ? press_->value() * kSink : 0; }

QFont VeskButton::labelFont() const {
    const auto &chrome = theme().chrome();
    // Links, and ghosts outside the modern controls, are underlined in every look.
    const bool underline =
        options_.variant == ButtonVariant::link || (options_.variant == ButtonVariant::ghost && !chrome.modernControls);
    QFont f;
    if (chrome.terminal) {
        f = VeskFonts::font(chrome.forcedFontFamily.value_or(chrome.fontFamily), true);
        // Pixel sizes are whole and must be above zero. The small caption at a text scale of 1.25
        // gives 12.5, rounded to 13.
        f.setPixelSize(qMax(1, int(std::lround((options_.small ? 10 : 12) * textScale()))));
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    } else {
        VeskTextOptions o;
        o.bold = true;
        f = VeskText::style(options_.small ? VeskText::Kind::primary10 : VeskText::Kind::primary12, o)
                .font(theme(), textScale());
    }
    f.setUnderline(underline);
    return f;
}

QSizeF VeskButton::iconSize() const {
    // A single given side makes a square: only a height of 20 gives 20 by 20, and neither gives 14
    // by 14.
    const qreal w = options_.iconWidth.value_or(options_.iconHeight.value_or(14));
    const qreal h = options_.iconHeight.value_or(options_.iconWidth.value_or(14));
    // An icon stands beside text or in its place: it grows with the text.
    return QSizeF(w, h) * textScale();
}

// The spinner takes the place of the icon, a little larger when it stands alone: 14 at a text
// scale of 1.25 gives 17.5, rounded to 18.
qreal VeskButton::spinnerSide() const { return std::round((label_.isEmpty() ? 14 : 12) * textScale()); }

QSizeF VeskButton::contentSize() const {
    qreal w = 0, h = 0;
    const QString text = labelText();
    if (isLoading()) {
        w = spinnerSide();
        h = spinnerSide();
    } else if (options_.icon) {
        const QSizeF s = iconSize();
        w = s.width();
        h = s.height();
    }
    if (!text.isEmpty()) {
        const QFontMetricsF fm(labelFont());
        // The gap counts only between two parts. At text scale 1 a loading caption 60 wide needs
        // 12 + 8 + 60 = 80.
        if (w > 0) w += kGap;
        w += fm.horizontalAdvance(text);
        h = qMax(h, fm.height());
    }
    return QSizeF(w, h);
}

QSize VeskButton::sizeHint() const {
    const QSizeF c = contentSize();
    const QMarginsF p = padding();
    // Rounded up so that a fraction is not cut off: content 40.2 wide with 12 on each side needs
    // 64.2 and gets 65. The ledge adds to the height only.
    return QSize(int(std::ceil(c.width() + p.left() + p.right())),
                 int(std::ceil(c.height() + p.top() + p.bottom() + ledge())));
}

// The ledge's height is always taken off, so the face keeps its size and only moves down when
// pressed.
QRectF VeskButton::faceRect() const { return QRectF(0, pressOffset(), width(), height() - ledge()); }

void VeskButton::refresh() {
    setCursor(isDisabled() || isLoading() ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    // A disabled button is skipped by Tab; a busy one keeps the focus and
    // ignores presses, also when its form disables it for the busy time. One
    // whose work leaves it disabled (nothing left to save, the amount
    // cleared) keeps the focus too: handed on, a screen reader would tell a
    // move the person did not make, and the outcome where he acted goes unheard.
    const bool busy = isLoading();
    // Only the step from busy to idle counts, so wasBusy_ has to be read before it is overwritten,
    // and the keys below chosen after both. The flag is also set when the button stays enabled; a
    // later disabling then leaves the focus alone too, until focusOutEvent() clears it.
    if (wasBusy_ && !busy && hasFocus()) keepsFocus_ = true;
    wasBusy_ = busy;
    const VeskKeys keys = isDisabled() && !busy && !keepsFocus_ ? VeskKeys::none : VeskKeys::spaceAndEnter;
    if (keys != keyActivation()) setKeyActivation(keys);
    if (isLoading() && !spinner_) {
        spinner_ = new LoadingIndicator(variantStyle().textColor, this);
        spinner_->setObjectName(QStringLiteral("buttonSpinner"));
        spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
        spinner_->show();
    } else if (!isLoading() && spinner_) {
        delete spinner_;
        spinner_ = nullptr;
    }
    if (spinner_) spinner_->setFixedSize(int(spinnerSide()), int(spinnerSide()));
    updateGeometry();
    // The spinner is placed for the present size; if the new size hint leads to a resize,
    // resizeEvent() places it again.
    placeSpinner();
    update();
}

void VeskButton::themeChanged() {
    // The spinner receives its colour only when it is created. Dropping it lets refresh() make one
    // in the new theme's colour if the button is still loading.
    if (spinner_) {
        delete spinner_;
        spinner_ = nullptr;
    }
    refresh();
}

void VeskButton::placeSpinner() {
    if (!spinner_) return;
    const QSizeF c = contentSize();
    const QRectF face = faceRect();
    const QMarginsF p = padding();
    const QRectF inner = face.marginsRemoved(p);
    // Centres spinner and caption as one block, with the spinner at its left end: content 70 wide
    // in a space of 100 starts 15 in. paintEvent() computes the same start for the caption.
    const qreal x = inner.left() + (inner.width() - c.width()) / 2;
    const qreal y = inner.top() + (inner.height() - spinnerSide()) / 2;
    spinner_->move(int(std::lround(x)), int(std::lround(y)));
}

void VeskButton::resizeEvent(QResizeEvent *) { placeSpinner(); }

void VeskButton::paintEvent(QPaintEvent *) {
    const auto &chrome = theme().chrome();
    const VeskButtonStyle style = variantStyle();
    const QColor current = faceColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDisabled()) p.setOpacity(0.5);
    const QRectF face = faceRect();
    const bool link = isLink();
    switch (this->face()) {
    case Face::bevel: {
        VeskBoxDecoration d;
        d.color = current;
        d.border = pressed_ ? chrome.bevel->sunken() : chrome.bevel->raised();
        d.paint(p, face);
        break;
    }
    case Face::terminal: {
        VeskBoxDecoration d;
        d.color = current;
        if (style.borderColor) d.border = VeskBorder::all(*style.borderColor, 1);
        d.radius = chrome.borderRadiusSmall;
        d.paint(p, face);
        break;
    }
    case Face::modern: {
        VeskBoxDecoration d;
        // A link's hover colour is its text colour, so a face filled with it would swallow the
        // caption.
        d.color = link ? QColor(Qt::transparent) : current;
        if (style.borderColor) d.border = VeskBorder::all(*style.borderColor, 1);
        d.radius = link ? 0 : chrome.borderRadius;
        d.paint(p, face);
        break;
    }
    case Face::pressable: {
        if (!link) {
            VeskBoxDecoration under;
            under.color = VeskButtonStyle::darken(current);
            under.radius = chrome.borderRadius;
            // Faded, the face would let the ledge show through it: only the
            // ledge's part below the face is drawn, so the button fades whole.
            p.save();
            if (isDisabled()) {
                QPainterPath outside;
                outside.addRect(QRectF(rect()));
                QPainterPath faceShape;
                faceShape.addRoundedRect(face, chrome.borderRadius, chrome.borderRadius);
                p.setClipPath(outside.subtracted(faceShape));
            }
            // In a button 31 high the ledge covers 3 to 31 and the resting face 0 to 28, so 3 px
            // show. Fully pressed, the face covers 1.5 to 29.5 and 1.5 px remain.
            under.paint(p, QRectF(0, kLedge, width(), height() - kLedge));
            p.restore();
        }
        VeskBoxDecoration d;
        d.color = link ? QColor(Qt::transparent) : current;
        if (style.borderColor) d.border = VeskBorder::all(*style.borderColor, 1);
        d.radius = link ? 0 : chrome.borderRadius;
        d.paint(p, face);
        break;
    }
    }

    const QRectF inner = face.marginsRemoved(padding());
    const QSizeF c = contentSize();
    QColor caption = style.textColor;
    if (isDisabled()) {
        caption = disabledCaption(style.textColor, current, theme().colors());
        // The caption colour already has the fading worked in; at half opacity it would fade twice
        // and lose its contrast.
        p.setOpacity(1);
    }
    qreal x = inner.left() + (inner.width() - c.width()) / 2;
    if (isLoading()) {
        // The spinner is a child widget that paints itself, so only its room is left free here.
        x += spinnerSide() + kGap;
    } else if (options_.icon) {
        const QSizeF s = iconSize();
        VeskSvg::paint(p, QRectF(QPointF(x, inner.top() + (inner.height() - s.height()) / 2), s), *options_.icon,
                       caption);
        x += s.width() + kGap;
    }
    const QString text = labelText();
    if (!text.isEmpty()) {
        const QFont f = labelFont();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(caption);
        // The extra pixel tolerates a caption slightly too wide: with 50 px left, one of 50.6 is
        // still drawn whole, one of 52 is elided.
        const qreal avail = inner.right() - x + 1;
        const QString shown = fm.horizontalAdvance(text) > avail ? fm.elidedText(text, Qt::ElideRight, avail) : text;
        // drawText() takes the baseline, hence the ascent on top of the centred line's upper edge.
        p.drawText(QPointF(x, inner.top() + (inner.height() - fm.height()) / 2 + fm.ascent()), shown);
    }
}

void VeskButton::enterEvent(QEnterEvent *) {
    if (isDisabled()) return;
    hovered_ = true;
    update();
}

void VeskButton::leaveEvent(QEvent *) {
    if (isDisabled()) return;
    hovered_ = false;
    update();
}

void VeskButton::mousePressEvent(QMouseEvent *event) {
    // Accepted also when the press is ignored, so a click on a disabled or busy button does not
    // travel on to the parent.
    event->accept();
    if (event->button() != Qt::LeftButton || isDisabled() || isLoading()) return;
    pressed_ = true;
    press_->forward();
    update();
}

void VeskButton::keyPressChanged(bool down) {
    if (down) {
        if (isDisabled() || isLoading()) return;
        pressed_ = true;
        press_->forward();
        update();
    } else if (pressed_) {
        // Only the look of the press ends here; the action is started by keyActivated().
        releasePress();
    }
}

void VeskButton::focusOutEvent(QFocusEvent *event) {
    VeskWidget::focusOutEvent(event);
    // Another window or a popup over this one leaves it the window's focus.
    if (!keepsFocus_ || event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Cleared before refresh(), which then takes a disabled button out of the Tab order.
    keepsFocus_ = false;
    refresh();
}

void VeskButton::keyActivated() {
    if (isDisabled() || isLoading()) return;
    // Only a button at rest plays the press here; one already pressed or moving is showing it.
    if (!pressed_ && !press_->isAnimating() && press_->value() == 0) {
        // Enter shows the whole press, as a quick click does.
        press_->forward();
        reverseWhenDone_ = true;
    }
    click();
}

QAccessible::Role VeskButton::accessibleRole() const { return isLink() ? QAccessible::Link : QAccessible::Button; }

// Uses the plain label rather than the shown one, so the name stays the same while the button
// reads "Please wait". Without a label the tooltip speaks for the icon.
QString VeskButton::accessibleText() const { return label_.isEmpty() ? toolTip() : label_; }

void VeskButton::addAccessibleState(QAccessible::State &state) const {
    if (isDisabled()) {
        state.disabled = true;
        state.focusable = false;
    }
    if (isLoading()) state.busy = true;
    if (default_) state.defaultButton = true;
}

QStringList VeskButton::accessibleActionNames() const {
    return isDisabled() ? QStringList() : QStringList{QAccessibleActionInterface::pressAction()};
}

void VeskButton::doAccessibleAction(const QString &name) {
    if (name == QAccessibleActionInterface::pressAction()) click();
}

void VeskButton::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (!pressed_) return;
    releasePress();
    // Letting go outside the button lifts the face but runs nothing, so a press can be called off
    // by dragging away.
    if (rect().contains(event->position().toPoint())) click();
}

void VeskButton::releasePress() {
    pressed_ = false;
    update();
    if (!press_->isAnimating()) press_->reverse();
    else reverseWhenDone_ = true; // a quick click still shows the whole press
}

void VeskButton::click() {
    // Checked here again because callers and screen readers reach click() without passing the
    // mouse or key handlers.
    if (!onPressed_ || isDisabled() || isLoading()) return;
    // Has to be set before runAction(): the task starts at once, and a synchronous action is
    // finished, with running_ false again, before that call returns. Set afterwards, it would
    // leave the button loading for good.
    running_ = true;
    refresh();
    detach(runAction());
}

QCoro::Task<void> VeskButton::runAction() {
    QPointer<VeskButton> self(this);
    // Remembered now because the button may be gone when the action fails, and the error still
    // needs a widget to be reported on.
    QPointer<QWidget> parent(parentWidget());
    // Kept in this frame: the button (and its action) may go while it runs.
    Action action = onPressed_;
    // The error is held back so that the button is idle and actionFinished() is out before anyone
    // is told of it.
    std::exception_ptr error;
    try {
        co_await action();
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        running_ = false;
        refresh();
        emit actionFinished();
    }
    // A slot of actionFinished() may have deleted the button, so the pointer is tested anew and no
    // member is used from here on.
    if (error) VeskActionErrors::report(self ? self.data() : parent.data(), error);
}
