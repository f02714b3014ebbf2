#include "ui/widgets/containers/VeskMenu.h"

#include "ui/widgets/feedback/VeskTooltip.h"

#include "core/utils/SignalOrDestroyed.h"

#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuLayer.h"
#include "ui/widgets/core/VeskOverlayHost.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

VeskMenu::VeskMenu(const QList<VeskMenuEntity *> &items, std::optional<qreal> width, QWidget *parent)
    : VeskWidget(parent), items_(items), width_(width) {
    setObjectName(QStringLiteral("veskMenu"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    for (VeskMenuEntity *e : items_) l->addWidget(e);
}

void VeskMenu::setItems(const QList<VeskMenuEntity *> &items) {
    for (VeskMenuEntity *e : items_) {
        layout()->removeWidget(e);
        e->hide();
        e->deleteLater();
    }
    items_ = items;
    chosen_ = nullptr;
    for (VeskMenuEntity *e : items_) {
        layout()->addWidget(e);
        e->show();
    }
    updateGeometry();
}

qreal VeskMenu::maxItemWidth() const {
    qreal w = 0;
    for (const VeskMenuEntity *e : items_) w = qMax(w, e->entityWidth());
    return w;
}

QSize VeskMenu::sizeHint() const {
    int h = 2;
    int w = 0;
    for (const VeskMenuEntity *e : items_) {
        h += e->sizeHint().height();
        w = qMax(w, e->sizeHint().width());
    }
    const qreal width = width_ ? *width_ : qMax(maxItemWidth(), qreal(w));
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
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}
