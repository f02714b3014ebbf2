#include "ui/widgets/containers/VeskMenuLayer.h"

#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskTabOrder.h"

#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cmath>

namespace {
// A field the user is typing in keeps the focus while a menu is open over it.
bool isTypedField(QWidget *w) {
    if (auto *line = qobject_cast<QLineEdit *>(w)) return !line->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) return !plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(w)) return !rich->isReadOnly();
    return false;
}

// A menu is named after the control it opens from ("More actions for Gold"),
// as a screen reader names a stock pop-up by its button.
QString nameFromOpener(QWidget *opener) {
    QAccessibleInterface *i = opener ? QAccessible::queryAccessibleInterface(opener) : nullptr;
    const QString name = i ? i->text(QAccessible::Name) : QString();
    return name.isEmpty() ? QStringLiteral("Menu") : name;
}
} // namespace

QPointF VeskMenuLayer::place(QPointF position, VeskAlignment alignment, QSizeF menu, QSizeF overlay) {
    qreal x = position.x() - (alignment.x + 1) / 2 * menu.width();
    qreal y = position.y() - (alignment.y + 1) / 2 * menu.height();
    if (x < kEdge) x = kEdge;
    if (y < kEdge) y = kEdge;
    if (x > overlay.width() - kEdge - menu.width()) x = overlay.width() - kEdge - menu.width();
    if (y > overlay.height() - kEdge - menu.height()) y = overlay.height() - kEdge - menu.height();
    return QPointF(x, y);
}

QPointF VeskMenuLayer::placeAnchored(QPointF below, qreal anchorTop, QSizeF menu, QSizeF overlay) {
    const QPointF under = place(below, VeskAlignment::topLeft(), menu, overlay);
    if (below.y() + menu.height() <= overlay.height() - kEdge) return under;
    if (anchorTop - menu.height() >= kEdge) return QPointF(under.x(), anchorTop - menu.height());
    return under;
}

qreal VeskMenuLayer::anchoredHeight(qreal below, qreal anchorTop, qreal menuHeight, qreal overlayHeight) {
    const qreal under = overlayHeight - kEdge - below;
    const qreal over = anchorTop - kEdge;
    if (menuHeight <= under || menuHeight <= over) return menuHeight;
    return qMax(qreal(0), qMax(under, over));
}

VeskMenuLayer::VeskMenuLayer(VeskOverlayHost *overlay, VeskMenu *menu, QPoint position, VeskAlignment alignment,
                             std::optional<int> anchorTop)
    : overlay_(overlay), menu_(menu), position_(position), alignment_(alignment), anchorTop_(anchorTop) {
    setObjectName(QStringLiteral("veskMenuLayer"));
    VeskAccessible::install();
    // The menu takes the keys, not the layer: a screen reader meets the menu
    // and its items, with nothing named around them. Its keys come up to the
    // layer.
    menu_->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(menu_);
    menu_->installEventFilter(this);
    if (menu_->accessibleName().isEmpty()) menu_->setAccessibleName(nameFromOpener(QApplication::focusWidget()));
    // The ring stays on the control that opened the menu.
    menu_->setProperty("veskKeepsRing", true);
    overlay_->closeMenus();
    connect(overlay_, &VeskOverlayHost::menusClosing, this, &VeskMenuLayer::close);
    menu_->setParent(this);
    overlay_->add(this, VeskOverlayHost::Layer::menu);
    connect(overlay_, &VeskOverlayHost::resized, this, &VeskMenuLayer::relayout);
    relayout();
    menu_->show();
    watchItems();
    // Nothing is lit by a pointer that happened to rest where the menu appeared.
    setActiveItem(nullptr);
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == overlay_->window() && isTypedField(focus)) {
        typedField_ = focus;
        menu_->setFocusPolicy(Qt::NoFocus);
        focus->installEventFilter(this);
    } else {
        returnFocus_ = focus;
        // Opened from the keyboard, the chosen entry (else the first) is lit
        // at once; a panel of controls (the notifications) starts on its first
        // control, which takes the focus straight away: a screen reader hears
        // the focus once, not first on the panel.
        const bool keys = VeskFocusRing::usedFromKeyboard(overlay_->window());
        const QList<VeskMenuItem *> items = enabledItems();
        const QList<QWidget *> stops = keys && items.isEmpty() ? controls() : QList<QWidget *>();
        if (!stops.isEmpty()) {
            stops.first()->setFocus(Qt::TabFocusReason);
        } else {
            // Lit first: the menu's focus goes to its entry.
            if (keys && !items.isEmpty())
                setActiveItem(items.contains(menu_->chosenItem()) ? menu_->chosenItem() : items.first());
            setFocus(Qt::PopupFocusReason);
        }
        connect(qApp, &QApplication::focusChanged, &guard_, [this](QWidget *old, QWidget *now) {
            // A control of the panel that went away leaves the focus nowhere.
            if (!now && old && (old == this || isAncestorOf(old)))
                QMetaObject::invokeMethod(
                    &guard_,
                    [this] {
                        if (closed_ || QApplication::focusWidget() || !window()->isActiveWindow()) return;
                        // Nothing left to act on from the keyboard (the last
                        // notification cleared): back to the opener.
                        if (VeskFocusRing::usedFromKeyboard(this) && controls().isEmpty() && enabledItems().isEmpty() &&
                            returnFocus_ && returnFocus_->isVisible()) {
                            QPointer<QWidget> back = returnFocus_;
                            close();
                            back->setFocus(Qt::OtherFocusReason);
                            return;
                        }
                        pullFocusIn();
                    },
                    Qt::QueuedConnection);
            keepFocusIn(now);
        });
    }
}

void VeskMenuLayer::watchItems() {
    for (VeskMenuItem *item : menu_->findChildren<VeskMenuItem *>()) {
        if (item->property("veskMenuWatched").toBool()) continue;
        item->setProperty("veskMenuWatched", true);
        item->setMouseTracking(true);
        item->installEventFilter(this);
        connect(item, &VeskMenuItem::hoverStarted, this,
                [this, item] { setActiveItem(pointerMoved_ ? item : lit_.data()); });
    }
}

void VeskMenuLayer::replaceItems(const QList<VeskMenuEntity *> &items) {
    const QString litText = lit_ ? lit_->accessibleText() : QString();
    menu_->setItems(items);
    watchItems();
    relayout();
    VeskMenuItem *again = nullptr;
    if (!litText.isEmpty())
        for (VeskMenuEntity *e : items)
            if (auto *item = qobject_cast<VeskMenuItem *>(e); item && item->accessibleText() == litText) again = item;
    setActiveItem(again);
}

QList<QWidget *> VeskMenuLayer::controls() const {
    QList<QWidget *> out;
    for (QWidget *w : veskReadingOrder(menu_))
        if (w->isEnabled()) out.append(w);
    return out;
}

void VeskMenuLayer::keepFocusIn(QWidget *now) {
    // The open menu keeps the focus from the page below (a control of it that
    // went away hands the focus on to the page otherwise).
    if (closed_ || !now || now->window() != window()) return;
    for (QWidget *p = now; p; p = p->parentWidget()) {
        if (p == this) return;
        if (p->parentWidget() == parentWidget() && p->property("veskOverlayLayer").toBool()) return;
    }
    pullFocusIn();
}

void VeskMenuLayer::pullFocusIn() {
    const QList<QWidget *> stops = controls();
    if (!stops.isEmpty() && enabledItems().isEmpty()) stops.first()->setFocus(Qt::TabFocusReason);
    else setFocus(Qt::PopupFocusReason);
}

QList<VeskMenuItem *> VeskMenuLayer::enabledItems() const {
    QList<VeskMenuItem *> out;
    for (VeskMenuEntity *e : menu_->items())
        if (auto *item = qobject_cast<VeskMenuItem *>(e); item && item->isEnabledEntry()) out.append(item);
    return out;
}

VeskMenuItem *VeskMenuLayer::activeItem() const {
    for (VeskMenuEntity *e : menu_->items())
        if (auto *item = qobject_cast<VeskMenuItem *>(e); item && item->isHovered()) return item;
    return nullptr;
}

void VeskMenuLayer::setActiveItem(VeskMenuItem *item) {
    lit_ = item;
    for (VeskMenuEntity *e : menu_->items())
        if (auto *other = qobject_cast<VeskMenuItem *>(e); other && other != item) other->setActive(false);
    if (item) {
        item->setActive(true);
        menu_->bringIntoView(item);
    }
}

void VeskMenuLayer::moveActive(int direction) {
    const QList<VeskMenuItem *> items = enabledItems();
    if (items.isEmpty()) return;
    const int at = int(items.indexOf(activeItem()));
    int next;
    if (at < 0) next = direction > 0 ? 0 : int(items.size()) - 1;
    else next = (at + direction + int(items.size())) % int(items.size());
    setActiveItem(items[next]);
}

bool VeskMenuLayer::handleKey(QKeyEvent *event) {
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (event->key()) {
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Down: moveActive(1); return true;
    case Qt::Key_Up: moveActive(-1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (VeskMenuItem *item = activeItem()) {
            item->select();
            return true;
        }
        // Over a typed-in field, Enter with nothing lit stays the field's.
        return !typedField_;
    default: return false;
    }
}

bool VeskMenuLayer::leaveEmptyPanel(QKeyEvent *key) {
    // A panel with nothing to operate (only a message) would hold Tab for
    // nothing: it closes, and the key goes on from its opener. Only the key:
    // a control of the panel that goes away hands the focus on otherwise.
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
    if (closed_ || typedField_ || !returnFocus_ || !controls().isEmpty() || !enabledItems().isEmpty()) return false;
    const QPointer<QWidget> from = returnFocus_;
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
    close();
    if (from && QApplication::focusWidget() == from) QApplication::sendEvent(from, &again);
    return true;
}

bool VeskMenuLayer::focusNextPrevChild(bool next) {
    // Tab does not leave an open menu; it goes round the controls a panel
    // holds (the notifications' buttons), if any.
    if (typedField_) return true;
    const QList<QWidget *> stops = controls();
    if (stops.isEmpty()) return true;
    const int n = int(stops.size());
    const int at = int(stops.indexOf(QApplication::focusWidget()));
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool VeskMenuLayer::eventFilter(QObject *watched, QEvent *event) {
    // The menu itself is watched for its Tab only.
    if (watched == menu_) return event->type() == QEvent::KeyPress && leaveEmptyPanel(static_cast<QKeyEvent *>(event));
    // Qt also sends a move when the menu appears under a resting pointer: only a
    // move away from where the pointer was first seen counts.
    if (event->type() == QEvent::MouseMove && !pointerMoved_ && watched != typedField_) {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (!pointerSeenAt_ || *pointerSeenAt_ == at) {
            pointerSeenAt_ = at;
            return false;
        }
        pointerMoved_ = true;
        if (auto *item = qobject_cast<VeskMenuItem *>(watched); item && item->isEnabledEntry()) setActiveItem(item);
        return false;
    }
    if (watched == typedField_ && !closed_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return false;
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
    QSize room = (window->size() - QSize(2 * int(kEdge), 2 * int(kEdge))).expandedTo(QSize(0, 0));
    const QPointF local = window->mapFromGlobal(QPointF(position_));
    const qreal top = anchorTop_ ? window->mapFromGlobal(QPointF(position_.x(), *anchorTop_)).y() : 0;
    // Entries that scroll let a menu hanging from a control keep to one side
    // of it, under or above, however many there are.
    if (anchorTop_ && menu_->scrollsWhenShort())
        room.setHeight(qMin(room.height(), int(std::floor(anchoredHeight(local.y(), top, menu_->sizeHint().height(),
                                                                         window->height())))));
    const QSize size = menu_->sizeWithin(room);
    const QPointF topLeft = anchorTop_ ? placeAnchored(local, top, QSizeF(size), QSizeF(window->size()))
                                       : place(local, alignment_, QSizeF(size), QSizeF(window->size()));
    menu_->setGeometry(QRect(topLeft.toPoint(), size));
}

bool VeskMenuLayer::event(QEvent *event) {
    // A menu whose entries change size (a notification dismissed) is placed
    // again at its new size, not stretched over the old one.
    if (event->type() == QEvent::LayoutRequest && !closed_) relayout();
    return QWidget::event(event);
}

void VeskMenuLayer::close() {
    if (closed_) return;
    closed_ = true;
    if (typedField_) typedField_->removeEventFilter(this);
    const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
    // The focus goes back before the panel hides: hidden with the focus in
    // it, it would hand the focus to its next control first, and a screen
    // reader would hear that one on the way.
    if (hadFocus && returnFocus_ && returnFocus_->isVisible()) returnFocus_->setFocus(Qt::PopupFocusReason);
    hide();
    emit closed();
    deleteLater();
}

void VeskMenuLayer::closeForItem() {
    const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
    if (closed_ || !hadFocus || !returnFocus_) {
        close();
        return;
    }
    const QPointer<QWidget> back = std::exchange(returnFocus_, nullptr);
    // A dialog the item opens returns the focus there, not to the gone layer.
    setProperty(VeskDialogRoute::kReturnFocusProperty, QVariant::fromValue<QObject *>(back.data()));
    close();
    QMetaObject::invokeMethod(
        back.data(),
        [back] {
            const QWidget *focus = QApplication::focusWidget();
            if (back && back->isVisible() && back->isEnabled() && (!focus || !focus->isVisible()))
                back->setFocus(Qt::PopupFocusReason);
        },
        Qt::QueuedConnection);
}

void VeskMenuLayer::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (!menu_->geometry().contains(event->position().toPoint())) close();
}

void VeskMenuLayer::keyPressEvent(QKeyEvent *event) {
    // Every key stays with the open menu, also those it does nothing with.
    handleKey(event);
    event->accept();
}
