#include "ui/widgets/core/VeskFocusFrame.h"

#include "ui/widgets/core/VeskTabOrder.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

VeskFocusFrame *VeskFocusFrame::around(QWidget *control, QWidget *parent) {
    return new VeskFocusFrame(control, nullptr, parent);
}

VeskFocusFrame *VeskFocusFrame::scrolling(QAbstractScrollArea *view, QWidget *parent) {
    return new VeskFocusFrame(view, view, parent);
}

VeskFocusFrame::VeskFocusFrame(QWidget *content, QAbstractScrollArea *view, QWidget *parent)
    : VeskWidget(parent), content_(content), view_(view) {
    setObjectName(QStringLiteral("veskFocusFrame"));
    VeskAccessible::install();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content_);
    if (!view_) {
        // The focus tracker puts the ring of a stock control round the
        // nearest frame marked so above it.
        setProperty("veskFocusFrame", true);
        return;
    }
    // The bar's range changes with the content's height and the view's.
    connect(view_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { followRange(); });
    followRange();
}

void VeskFocusFrame::followRange() {
    const bool scrolls = view_ && view_->verticalScrollBar()->maximum() > 0;
    if (scrolls == (focusPolicy() != Qt::NoFocus)) return;
    if (!scrolls && hasFocus()) veskHandFocusOn(this);
    // Not taken by a click as it passes: a press on a field's label on the
    // way up to the frame went to the frame, not the field. A press that no
    // control inside took reaches the frame's own handler below.
    setFocusPolicy(scrolls ? Qt::TabFocus : Qt::NoFocus);
}

void VeskFocusFrame::mousePressEvent(QMouseEvent *event) {
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    VeskWidget::mousePressEvent(event);
}

std::optional<VeskWidget::FocusShape> VeskFocusFrame::focusShape() const {
    if (view_) return VeskWidget::focusShape();
    return FocusShape{QRectF(rect()), theme().chrome().borderRadiusSmall};
}

void VeskFocusFrame::keyPressEvent(QKeyEvent *event) {
    QScrollBar *bar = view_ ? view_->verticalScrollBar() : nullptr;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!bar || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) {
        VeskWidget::keyPressEvent(event);
        return;
    }
    const bool shift = mods == Qt::ShiftModifier;
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    // Space pages down and Shift+Space up, as in a browser.
    case Qt::Key_Space: action = shift ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
    case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
    default: break;
    }
    if (action == QAbstractSlider::SliderNoAction || (shift && event->key() != Qt::Key_Space)) {
        VeskWidget::keyPressEvent(event);
        return;
    }
    bar->triggerAction(action);
    event->accept();
    // The frame may itself be taller than a page that scrolls around it: the
    // page follows to the frame's edge the view went towards.
    const bool down = action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd ||
                      action == QAbstractSlider::SliderToMaximum;
    for (QWidget *p = parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *page = qobject_cast<QScrollArea *>(p);
        if (!page || !page->widget() || !page->widget()->isAncestorOf(this)) continue;
        const QPoint edge = mapTo(page->widget(), QPoint(width() / 2, down ? height() - 1 : 0));
        page->ensureVisible(edge.x(), edge.y(), 0, 8);
    }
}
