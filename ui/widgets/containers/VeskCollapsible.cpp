/*
 * Shows or hides a content widget under a trigger by animating the height of a clipping widget. A
 * click, a key press or an accessibility action ends in the controller's toggle(), and its change
 * signal both starts the animation and announces the new state. Each animation tick then runs
 * sync(), which sizes the clip and places the content.
 */
#include "ui/widgets/containers/VeskCollapsible.h"

#include "ui/widgets/containers/VeskCollapsibleController.h"
#include "ui/widgets/core/VeskAnimation.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

// Neither widget may be null, as both are used unchecked; they become descendants of this one,
// which deletes them.
VeskCollapsible::VeskCollapsible(QWidget *trigger, QWidget *content, QWidget *parent)
    : VeskWidget(parent), trigger_(trigger), content_(content), clip_(new QWidget),
      controller_(new VeskCollapsibleController(this)), animation_(new VeskAnimation(180, this)) {
    setObjectName(QStringLiteral("veskCollapsible"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(trigger_);
    trigger_->setCursor(Qt::PointingHandCursor);
    trigger_->installEventFilter(this);
    // The body is cut to its animated height, the content hanging from the top.
    clip_->setObjectName(QStringLiteral("collapsibleBody"));
    // The clip has no layout, so the content stays wherever sync() puts it.
    content_->setParent(clip_);
    col->addWidget(clip_);
    clip_->setFixedHeight(0);
    connect(controller_, &ChangeNotifier::changed, this, [this] {
        if (controller_->isOpen()) animation_->forward();
        else animation_->reverse();
    });
    connect(animation_, &VeskAnimation::ticked, this, &VeskCollapsible::sync);
    connect(controller_, &ChangeNotifier::changed, this, [this] {
        QAccessible::State changed;
        // Both bits are set to mark which states changed, not their new values.
        changed.expanded = true;
        changed.collapsed = true;
        VeskAccessible::notifyStateChanged(this, changed);
    });
    setKeyActivation(VeskKeys::spaceAndEnter);
}

void VeskCollapsible::keyActivated() { controller_->toggle(); }

void VeskCollapsible::doAccessibleAction(const QString &) { controller_->toggle(); }

QString VeskCollapsible::accessibleText() const {
    QStringList texts;
    for (const VeskTextView *t : trigger_->findChildren<VeskTextView *>())
        if (!t->text().isEmpty()) texts.append(t->text());
    // findChildren() leaves out the trigger itself, so one that is a text view is added here.
    if (auto *t = qobject_cast<VeskTextView *>(trigger_)) texts.prepend(t->text());
    return texts.join(QLatin1Char(' '));
}

void VeskCollapsible::addAccessibleState(QAccessible::State &state) const {
    state.expandable = true;
    state.expanded = isOpen();
    state.collapsed = !isOpen();
}

std::optional<VeskWidget::FocusShape> VeskCollapsible::focusShape() const {
    // The ring keeps the room round the trigger's texts that a button's
    // label has inside its ring (12 px at the sides, 8 px above and below):
    // a trigger that leaves less itself (a bare label) gets the rest outside.
    QRectF shape(trigger_->geometry());
    const QRect content = trigger_->layout() ? trigger_->layout()->contentsRect() : trigger_->rect();
    // A bare 100 x 20 label gets a 124 x 36 ring, while a 200 x 40 trigger with margins of 12 and
    // 8 keeps its own size.
    shape |= QRectF(content.translated(trigger_->pos())).adjusted(-kRingRoomX, -kRingRoomY, kRingRoomX, kRingRoomY);
    return FocusShape{shape, theme().chrome().borderRadius};
}

bool VeskCollapsible::isOpen() const { return controller_->isOpen(); }

int VeskCollapsible::bodyHeight() const { return clip_->height(); }

void VeskCollapsible::sync() {
    const int full = content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
    const int h = int(std::lround(full * animation_->eased()));
    clip_->setFixedHeight(h);
    // The content keeps its full height while the clip grows: at 0.5 eased, 120 px of content
    // shows its top 60, cut rather than squeezed.
    content_->setGeometry(0, 0, width(), full);
    // Hidden at zero height, so that Tab cannot reach controls in a shut body.
    content_->setVisible(h > 0);
}

bool VeskCollapsible::eventFilter(QObject *watched, QEvent *event) {
    if (watched == trigger_ && event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        // A press dragged off the trigger before release does not toggle.
        if (e->button() == Qt::LeftButton && trigger_->rect().contains(e->position().toPoint())) controller_->toggle();
    }
    // A new width can rewrap the content, so its height is measured again without waiting for a
    // tick.
    if (watched == trigger_ && event->type() == QEvent::Resize) sync();
    return false;
}
