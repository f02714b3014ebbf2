#include "ui/widgets/containers/VeskMenuLayer.h"

#include "ui/widgets/core/VeskOverlayHost.h"

#include <QKeyEvent>
#include <QMouseEvent>

QPointF VeskMenuLayer::place(QPointF position, VeskAlignment alignment, QSizeF menu, QSizeF overlay) {
    qreal x = position.x() - (alignment.x + 1) / 2 * menu.width();
    qreal y = position.y() - (alignment.y + 1) / 2 * menu.height();
    if (x < kEdge) x = kEdge;
    if (y < kEdge) y = kEdge;
    if (x > overlay.width() - kEdge - menu.width()) x = overlay.width() - kEdge - menu.width();
    if (y > overlay.height() - kEdge - menu.height()) y = overlay.height() - kEdge - menu.height();
    return QPointF(x, y);
}

VeskMenuLayer::VeskMenuLayer(VeskOverlayHost *overlay, VeskMenu *menu, QPoint position, VeskAlignment alignment)
    : overlay_(overlay), menu_(menu), position_(position), alignment_(alignment) {
    setObjectName(QStringLiteral("veskMenuLayer"));
    setFocusPolicy(Qt::StrongFocus);
    menu_->setParent(this);
    overlay_->add(this, VeskOverlayHost::Layer::menu);
    connect(overlay_, &VeskOverlayHost::resized, this, &VeskMenuLayer::relayout);
    relayout();
    menu_->show();
    setFocus(Qt::PopupFocusReason);
}

VeskMenuLayer *VeskMenuLayer::openIn(QWidget *anyWidgetInWindow) {
    VeskOverlayHost *overlay = VeskOverlayHost::of(anyWidgetInWindow);
    if (!overlay) return nullptr;
    const auto layers = overlay->layers(VeskOverlayHost::Layer::menu);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (auto *l = qobject_cast<VeskMenuLayer *>(*it); l && !l->isClosed()) return l;
    return nullptr;
}

void VeskMenuLayer::relayout() {
    QWidget *window = overlay_->window();
    setGeometry(window->rect());
    // The panel gets at most the window less the 8 px margin on each side.
    const QSize room = (window->size() - QSize(2 * int(kEdge), 2 * int(kEdge))).expandedTo(QSize(0, 0));
    const QSize size = menu_->sizeHint().boundedTo(room);
    const QPointF local = window->mapFromGlobal(QPointF(position_));
    const QPointF topLeft = place(local, alignment_, QSizeF(size), QSizeF(window->size()));
    menu_->setGeometry(QRect(topLeft.toPoint(), size));
}

void VeskMenuLayer::close() {
    if (closed_) return;
    closed_ = true;
    hide();
    emit closed();
    deleteLater();
}

void VeskMenuLayer::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (!menu_->geometry().contains(event->position().toPoint())) close();
}

void VeskMenuLayer::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
