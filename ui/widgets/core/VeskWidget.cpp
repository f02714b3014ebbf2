#include "ui/widgets/core/VeskWidget.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QKeyEvent>

VeskWidget::VeskWidget(QWidget *parent)
    : QWidget(parent), watcher_(new VeskThemeWatcher(this, [this] { themeChanged(); })) {
    VeskAccessible::install();
    VeskFocusRing::install();
}

const VeskThemeData &VeskWidget::theme() const { return watcher_->data(); }

qreal VeskWidget::textScale() const { return VeskTheme::holderFor(this).kitTextScale(); }

void VeskWidget::themeChanged() {
    // A switch of light and dark only repaints: laying every page out again
    // was most of its time.
    if (watcher_->sizesMayHaveMoved()) updateGeometry();
    update();
}

std::optional<VeskWidget::FocusShape> VeskWidget::focusShape() const {
    if (!(focusPolicy() & Qt::TabFocus)) return std::nullopt;
    return FocusShape{QRectF(rect()), theme().chrome().borderRadius};
}

void VeskWidget::setKeyActivation(VeskKeys keys) {
    keys_ = keys;
    setFocusPolicy(keys == VeskKeys::none ? Qt::NoFocus : Qt::StrongFocus);
    if (keys == VeskKeys::none && spaceDown_) {
        spaceDown_ = false;
        keyPressChanged(false);
    }
    // A control that stops taking focus hands it on, as a disabled Qt control
    // does, but to its neighbour on the page rather than the window's next stop.
    if (keys == VeskKeys::none && hasFocus() && !veskHandFocusOn(this)) focusNextChild();
}

void VeskWidget::focusShapeChanged() { VeskFocusRing::targetMoved(this); }

void VeskWidget::keyPressEvent(QKeyEvent *event) {
    if ((keys_ == VeskKeys::space || keys_ == VeskKeys::spaceAndEnter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (event->key() == Qt::Key_Space) {
            if (!event->isAutoRepeat() && !spaceDown_) {
                spaceDown_ = true;
                keyPressChanged(true);
            }
            event->accept();
            return;
        }
        if (keys_ == VeskKeys::spaceAndEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            event->accept();
            if (!event->isAutoRepeat()) keyActivated();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void VeskWidget::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceDown_) {
        spaceDown_ = false;
        event->accept();
        keyPressChanged(false);
        keyActivated();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void VeskWidget::focusOutEvent(QFocusEvent *event) {
    // Leaving with Space held is a cancel, as a press dragged off a control.
    if (spaceDown_) {
        spaceDown_ = false;
        keyPressChanged(false);
    }
    QWidget::focusOutEvent(event);
}
