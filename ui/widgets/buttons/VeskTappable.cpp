/*
 * Wraps a child without margins and leads a mouse tap, key activation and the accessible press
 * action to run(). Whether a callback is set decides the rest: without one there is an arrow
 * cursor, no key activation, no highlight and no accessible action. setOnTap() and setTabStop()
 * therefore both go through updateCursor(), which works out the cursor and keys again.
 */
#include "ui/widgets/buttons/VeskTappable.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

VeskTappable::VeskTappable(QWidget *child, std::function<void()> onTap, VeskRadius radius,
                           std::optional<QColor> hoverColor, QWidget *parent)
    : VeskWidget(parent), child_(child), onTap_(std::move(onTap)), radius_(radius), hoverColor_(hoverColor) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (child_) l->addWidget(child_);
    updateCursor();
}

void VeskTappable::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    updateCursor();
    update();
}

void VeskTappable::updateCursor() {
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Keys need both an action and the tab stop; taking it out of the Tab order leaves the mouse
    // and the accessible action working.
    const VeskKeys keys = onTap_ && tabStop_ ? VeskKeys::spaceAndEnter : VeskKeys::none;
    if (keys != keyActivation()) setKeyActivation(keys);
}

void VeskTappable::setTabStop(bool on) {
    tabStop_ = on;
    updateCursor();
}

std::optional<VeskWidget::FocusShape> VeskTappable::focusShape() const {
    // No Tab focus in the policy means no focus shape; otherwise the shape has the same radius as
    // the highlight.
    if (!(focusPolicy() & Qt::TabFocus)) return std::nullopt;
    return FocusShape{QRectF(rect()), veskRadius(theme().chrome(), radius_)};
}

QString VeskTappable::accessibleText() const {
    // Looks at direct children only, so the tooltip of a control nested in the child does not name
    // this one. Without a tooltip text, the non-empty texts inside are joined: "Block" and "12"
    // give "Block 12".
    if (const auto *tip = findChild<VeskTooltip *>(QString(), Qt::FindDirectChildrenOnly);
        tip && !tip->message().isEmpty())
        return tip->message();
    QStringList texts;
    for (const VeskTextView *t : findChildren<VeskTextView *>())
        if (!t->text().isEmpty()) texts.append(t->text());
    return texts.join(QLatin1Char(' '));
}

void VeskTappable::setAccessibleBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    QAccessible::State changed;
    // This marks which state changed, not its new value, so it is true when busy ends as well;
    // addAccessibleState() gives the current value.
    changed.busy = true;
    VeskAccessible::notifyStateChanged(this, changed);
}

void VeskTappable::addAccessibleState(QAccessible::State &state) const {
    state.busy = busy_;
    if (role_ == QAccessible::PageTab || role_ == QAccessible::RadioButton) {
        state.selectable = true;
        state.selected = selected_;
        if (role_ == QAccessible::RadioButton) {
            state.checkable = true;
            state.checked = selected_;
        }
    }
}

QStringList VeskTappable::accessibleActionNames() const {
    return onTap_ ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList();
}

void VeskTappable::doAccessibleAction(const QString &name) {
    if (name == QAccessibleActionInterface::pressAction()) run();
}

void VeskTappable::keyActivated() { run(); }

void VeskTappable::run() {
    if (onTap_) VeskActionErrors::call(this, onTap_); // a copy: the action may replace or delete this control
}

QColor VeskTappable::highlightColor() const {
    // A fixed colour from the constructor wins over the function given to setHoverColor().
    if (hoverColor_) return *hoverColor_;
    if (hoverFn_) return hoverFn_(theme().colors());
    return veskWithOpacity(theme().colors().text, 0.04);
}

void VeskTappable::paintEvent(QPaintEvent *) {
    if (!hovered_ || !onTap_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal r = veskRadius(theme().chrome(), radius_);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, highlightColor());
}

void VeskTappable::enterEvent(QEnterEvent *) {
    hovered_ = true;
    update();
}

void VeskTappable::leaveEvent(QEvent *) {
    hovered_ = false;
    // Forgets the press too, so a release that arrives after a leave is not a tap.
    pressed_ = false;
    update();
}

void VeskTappable::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    // Accepted for every mouse button, which keeps the press from passing on to the parent widget.
    event->accept();
}

void VeskTappable::mouseReleaseEvent(QMouseEvent *event) {
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before run(), since the action may delete this control and no member may be touched
    // afterwards.
    pressed_ = false;
    if (tap) run();
}
