/*
 * Passes the pointer entering and leaving the panel to the owning button, which decides when to
 * close, and turns keys into moves of the highlight, a choice, or a step to another menu. The
 * highlight lives in the items themselves, so hovering and the arrow keys work on the same state.
 * The button is held weakly and checked before each use, so a panel whose button is gone ignores
 * the pointer and drops those keys.
 */
#include "ui/widgets/menubar/MenuPanel.h"

#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>

MenuPanel::MenuPanel(MenuButton *button, QList<VeskMenuEntity *> entries) : VeskMenu(entries), button_(button) {
    setObjectName(QStringLiteral("menuBarPanel"));
    // It takes the keys when opened from the keyboard; Tab never stops on it.
    setFocusPolicy(Qt::ClickFocus);
    if (button) setAccessibleName(button->node().label);
    setMouseTracking(true);
    // Room for the shadow under the menu's box.
    layout()->setContentsMargins(1, 1, 1, 1 + kShadow);
}

QList<VeskMenuItem *> MenuPanel::items() const {
    QList<VeskMenuItem *> out;
    for (VeskMenuEntity *e : VeskMenu::items())
        if (auto *item = qobject_cast<VeskMenuItem *>(e)) out.append(item);
    return out;
}

QSize MenuPanel::sizeHint() const { return VeskMenu::sizeHint() + QSize(0, kShadow); }

// Takes off again what sizeHint() added: a menu of 100 px height asks for 103, and its box is the
// upper 100.
QRectF MenuPanel::boxRect() const { return QRectF(rect()).adjusted(0, 0, 0, -kShadow); }

void MenuPanel::moveActive(int direction) {
    QList<VeskMenuItem *> enabled;
    int at = -1;
    for (VeskMenuItem *item : items()) {
        if (!item->isEnabledEntry()) continue;
        if (item->isHovered()) at = int(enabled.size());
        enabled.append(item);
    }
    if (enabled.isEmpty()) return;
    const int n = int(enabled.size());
    // With three enabled items and the last lit, Down gives (2 + 1 + 3) % 3 = 0; with the first
    // lit, Up gives (0 - 1 + 3) % 3 = 2. Adding n keeps the sum from going negative. With none
    // lit, Down starts at the first and Up at the last.
    const int next = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    for (VeskMenuItem *item : enabled) item->setActive(item == enabled[next]);
}

void MenuPanel::enterEvent(QEnterEvent *) {
    if (button_) button_->panelHovered(true);
}

void MenuPanel::leaveEvent(QEvent *) {
    if (button_) button_->panelHovered(false);
}

void MenuPanel::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Down: moveActive(1); break;
    case Qt::Key_Up: moveActive(-1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        for (VeskMenuItem *item : items())
            if (item->isHovered()) {
                // An item's function closes the panel before it runs the action, so nothing of the
                // panel is touched after this.
                item->select();
                return;
            }
        break;
    case Qt::Key_Escape:
        if (button_) {
            // close() lets go of this panel, so the button is kept in a local and checked again
            // before it takes the focus.
            QPointer<MenuButton> button = button_;
            button->close();
            if (button) button->setFocus(Qt::PopupFocusReason);
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // On to the neighbouring menu, as in a stock menu bar.
        if (auto *bar = button_ ? qobject_cast<VeskMenuBar *>(button_->parentWidget()) : nullptr)
            if (MenuButton *next = bar->neighbour(button_, event->key() == Qt::Key_Right ? 1 : -1);
                next && next != button_)
                next->openFromKeyboard();
        break;
    default: event->ignore(); return;
    }
    event->accept();
}

bool MenuPanel::focusNextPrevChild(bool) {
    // Tab does not leave an open menu.
    return true;
}

void MenuPanel::paintEvent(QPaintEvent *event) {
    // The drop shadow under the menu's own box (elevation 4).
    {
        // The enclosing block ends this painter before the base class paints, as a widget can have
        // one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor shadow = theme().colors().shadow;
        shadow.setAlphaF(shadow.alphaF() * 0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        const qreal r = theme().chrome().bevel ? 0 : 6;
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 3, -1, 0), r, r); // peeks out below the box
    }
    VeskMenu::paintEvent(event);
}
