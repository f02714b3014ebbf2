/*
 * Stacks menu entries in a bordered panel, sizes the panel from them and shows it in a layer over
 * the window. entriesLayout_ is the column that holds the entries: the panel's own at first, the
 * one inside the scroll view after setScrollsWhenShort(). items_ keeps them in the order shown,
 * and the size, the accessible state and setItems() all work from it. showVeskMenu() hands the
 * panel to a VeskMenuLayer and waits for that to close; closeMenuOf() finds the layer again from a
 * widget inside it.
 */
#include "ui/widgets/containers/VeskMenu.h"

#include "ui/widgets/feedback/VeskTooltip.h"

#include "core/utils/SignalOrDestroyed.h"

#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskScrollArea.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

VeskMenu::VeskMenu(const QList<VeskMenuEntity *> &items, std::optional<qreal> width, QWidget *parent)
    : VeskWidget(parent), items_(items), width_(width) {
    setObjectName(QStringLiteral("veskMenu"));
    entriesLayout_ = new QVBoxLayout(this);
    entriesLayout_->setContentsMargins(1, 1, 1, 1);
    entriesLayout_->setSpacing(0);
    for (VeskMenuEntity *e : items_) entriesLayout_->addWidget(e);
}

void VeskMenu::setScrollsWhenShort() {
    if (scroll_) return;
    auto *content = new QWidget;
    auto *entries = new QVBoxLayout(content);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    // Adding an entry here takes it out of the panel's column and makes it a child of the content.
    for (VeskMenuEntity *e : items_) entries->addWidget(e);
    // Takes up spare height, so that the entries stay together at the top.
    entries->addStretch(1);
    scroll_ = new VeskScrollArea;
    scroll_->setContent(content);
    // The menu's keys (Up, Down, Page Up…) go on to the menu, which lights the
    // next entry and brings it into view; the scroll view would only move.
    scroll_->installEventFilter(this);
    // entriesLayout_ must still be the panel's column here, to receive the scroll view; only then
    // does it change to the inner one.
    entriesLayout_->addWidget(scroll_);
    entriesLayout_ = entries;
}

bool VeskMenu::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scroll_ && event->type() == QEvent::KeyPress) {
        // Returning true keeps the key from the scroll view, and leaving it ignored lets Qt pass
        // it on to the parent; an accepted event would stop here.
        event->ignore();
        return true;
    }
    return VeskWidget::eventFilter(watched, event);
}

QSize VeskMenu::sizeWithin(QSize room) const {
    QSize size = sizeHint();
    // With a hint of 120 x 600, a room of 300 x 400 and a bar 14 wide, the panel is 134 x 400. The
    // room still limits the widened size.
    if (scroll_ && size.height() > room.height()) size.rwidth() += scroll_->verticalScrollBar()->sizeHint().width();
    return size.boundedTo(room);
}

void VeskMenu::bringIntoView(QWidget *entry) {
    if (scroll_ && entry && scroll_->widget() && scroll_->widget()->isAncestorOf(entry))
        scroll_->ensureWidgetVisible(entry, 0, 0);
}

void VeskMenu::setItems(const QList<VeskMenuEntity *> &items) {
    for (VeskMenuEntity *e : items_) {
        entriesLayout_->removeWidget(e);
        e->hide();
        // The new list must not repeat an old entry, as each of these is deleted soon after.
        e->deleteLater();
    }
    items_ = items;
    // It may point to one of the entries just given up; a caller that wants a chosen one sets it
    // again.
    chosen_ = nullptr;
    // Before the stretch under the entries, where they scroll.
    for (int i = 0; i < items_.size(); ++i) {
        entriesLayout_->insertWidget(i, items_[i]);
        items_[i]->show();
    }
    updateGeometry();
}

qreal VeskMenu::maxItemWidth() const {
    qreal w = 0;
    for (const VeskMenuEntity *e : items_) w = qMax(w, e->entityWidth());
    return w;
}

QSize VeskMenu::sizeHint() const {
    // The layout's margin of 1 px above and below, where the border is drawn: three entries of 30
    // give 92.
    int h = 2;
    int w = 0;
    for (const VeskMenuEntity *e : items_) {
        h += e->sizeHint().height();
        w = qMax(w, e->sizeHint().width());
    }
    const qreal width = width_ ? *width_ : qMax(maxItemWidth(), qreal(w));
    // A fixed width already includes the border, while one taken from the entries gets 2 px for
    // it: 120.4 becomes 121 + 2 = 123. A least width of 160 would then make it 160.
    return QSize(qMax(int(std::ceil(width)) + (width_ ? 0 : 2), int(std::ceil(leastWidth_))), h);
}

void VeskMenu::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration d;
    d.color = theme().colors().background;
    d.border = VeskBorder::all(theme().colors().border, 1);
    d.radius = theme().chrome().borderRadius;
    d.paint(p, boxRect());
}

void VeskMenu::addAccessibleState(QAccessible::State &state) const {
    for (VeskMenuEntity *e : items_)
        if (auto *item = qobject_cast<VeskMenuItem *>(e); item && item->isHovered()) state.focused = false;
}

QWidget *VeskMenu::accessibleCurrentChild() const {
    for (VeskMenuEntity *e : items_)
        if (auto *item = qobject_cast<VeskMenuItem *>(e); item && item->isHovered()) return item;
    return nullptr;
}

bool VeskMenu::closeMenuOf(QWidget *widget) {
    // The walk starts at the widget itself and goes up, so the innermost layer is the one closed.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *layer = qobject_cast<VeskMenuLayer *>(w)) {
            layer->close();
            return true;
        }
    }
    return false;
}

QCoro::Task<void> showVeskMenu(QWidget *context, VeskMenu *menu, QPoint position, VeskAlignment alignment) {
    VeskOverlayHost *overlay = VeskOverlayHost::of(context);
    if (!overlay) {
        // The menu is handed over to this function, so without an overlay host it is deleted here
        // and the task ends at once.
        delete menu;
        co_return;
    }
    VeskTooltip::dismissAllIn(context);
    QPointer<VeskMenuLayer> layer = new VeskMenuLayer(overlay, menu, position, alignment);
    // Also ends when the window takes the open menu down with it.
    co_await signalOrDestroyed(layer.data(), &VeskMenuLayer::closed);
}

QRect getGlobalBoundsForContext(QWidget *widget) {
    QWidget *window = widget->window();
    // Relative to the top-level window, not to the screen.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}
