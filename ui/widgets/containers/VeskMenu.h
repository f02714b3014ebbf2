#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class VeskMenuEntity;
class VeskMenuItem;
class VeskScrollArea;

// Which point of a menu lies on the point it is opened at: (-1, -1) its
// top-left corner, (1, -1) its top-right corner.
struct VeskAlignment {
    qreal x = -1;
    qreal y = -1;
    static constexpr VeskAlignment topLeft() { return {-1, -1}; }
    static constexpr VeskAlignment topRight() { return {1, -1}; }
};

// A menu panel: its entries top to bottom, each as wide as the panel, in a box
// with the look's border and corners. Without a fixed width the panel is as
// wide as its widest entry.
class VeskMenu : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    explicit VeskMenu(const QList<VeskMenuEntity *> &items, std::optional<qreal> width = std::nullopt,
                      QWidget *parent = nullptr);

    const QList<VeskMenuEntity *> &items() const { return items_; }
    // Replaces the entries of an open panel; the old ones go once the event
    // that may still be on one of them is done.
    void setItems(const QList<VeskMenuEntity *> &items);
    // The largest width of the entries; 0 for none.
    qreal maxItemWidth() const;
    // The panel is at least this wide (a dropdown's menu: its button's width).
    void setLeastWidth(qreal width) {
        leastWidth_ = width;
        updateGeometry();
    }

    QSize sizeHint() const override;
    // The entries scroll inside the panel where it is given less height than
    // they take (a dropdown of many choices in a low window or at a large
    // text size), with a scroll bar beside them.
    void setScrollsWhenShort();
    bool scrollsWhenShort() const { return scroll_ != nullptr; }
    // The panel's size inside `room`: where the entries scroll, wider by the
    // scroll bar so that they keep their width.
    QSize sizeWithin(QSize room) const;
    // Scrolls a lit entry whole into view, where the entries scroll.
    void bringIntoView(QWidget *entry);
    QAccessible::Role accessibleRole() const override { return role_; }
    // A panel of controls rather than menu items (the notifications) is no
    // pop-up menu to a screen reader.
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }
    // A lit item stands for the focus; the menu then reports none of its own.
    void addAccessibleState(QAccessible::State &state) const override;
    QWidget *accessibleCurrentChild() const override;
    // The entry lit first when the menu opens from the keyboard (a dropdown's
    // chosen one); none: the first entry.
    void setChosenItem(VeskMenuItem *item) { chosen_ = item; }
    VeskMenuItem *chosenItem() const { return chosen_; }

    // Closes the menu (route or anchored) that holds `widget`; false when none does.
    static bool closeMenuOf(QWidget *widget);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Where the box is drawn: the whole panel unless a subclass draws more round it.
    virtual QRectF boxRect() const { return QRectF(rect()); }

private:
    QList<VeskMenuEntity *> items_;
    QVBoxLayout *entriesLayout_ = nullptr;
    VeskScrollArea *scroll_ = nullptr;
    VeskMenuItem *chosen_ = nullptr;
    std::optional<qreal> width_;
    qreal leastWidth_ = 0;
    QAccessible::Role role_ = QAccessible::PopupMenu;
};

// Shows `menu` in the window of `context` with its `alignment` point at the
// global `position`, kept 8 px inside the window, and completes when the menu
// closes (an entry was chosen, a click outside it, or Escape).
QCoro::Task<void> showVeskMenu(QWidget *context, VeskMenu *menu, QPoint position,
                               VeskAlignment alignment = VeskAlignment::topLeft());

// The rectangle of `widget` in the coordinates of its window's overlay.
QRect getGlobalBoundsForContext(QWidget *widget);
