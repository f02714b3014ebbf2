#pragma once

#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <optional>

class VeskMenuItem;
class VeskOverlayHost;

// The layer that shows one open menu over its window: it places the panel by
// the menu rule, closes on a click outside the panel or on Escape, and tells
// whoever opened it when it closed. It runs the menu's keys as a stock menu
// does: Up and Down light the next enabled entry (past disabled ones, round
// the ends), Enter chooses the lit one, Escape closes; Tab stays inside, going
// round the controls a panel of them holds (opened from the keyboard, such a
// panel starts on its first control). The
// focus goes back to where it was when the menu closes. Opened while a text
// field is being typed in, the field keeps the focus and the menu reads those
// keys from it.
class VeskMenuLayer : public QWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // The layer under the menu: its menu (or the lit item) holds the focus,
    // never the layer, which only passes the focus on.
    QAccessible::Role accessibleRole() const override { return QAccessible::Client; }
    void addAccessibleState(QAccessible::State &state) const override { state.focused = false; }
    static constexpr qreal kEdge = 8;

    // Top-left corner of a menu of size `menu` with its `alignment` point at
    // `position`, pushed back 8 px inside an overlay of size `overlay` (the
    // bottom and right bounds win when the menu does not fit), never flipped.
    static QPointF place(QPointF position, VeskAlignment alignment, QSizeF menu, QSizeF overlay);

    // A menu anchored under a control (a dropdown's): its top-left corner at
    // `below`, the control's bottom-left; when it does not fit under the
    // control but does above it, it opens above, its bottom on `anchorTop`,
    // so it never covers the control. When it fits neither way, as place().
    static QPointF placeAnchored(QPointF below, qreal anchorTop, QSizeF menu, QSizeF overlay);
    // The height a menu of `menuHeight` anchored as above may take: all of it
    // where it fits under or above the control, else the room of the side
    // with more of it (its entries then scroll), so that it stays inside the
    // overlay and never covers the control.
    static qreal anchoredHeight(qreal below, qreal anchorTop, qreal menuHeight, qreal overlayHeight);

    // `anchorTop`: the global top of the control the menu hangs under, for a
    // menu anchored under one (see placeAnchored).
    VeskMenuLayer(VeskOverlayHost *overlay, VeskMenu *menu, QPoint position, VeskAlignment alignment,
                  std::optional<int> anchorTop = std::nullopt);

    VeskMenu *menu() const { return menu_; }
    // New entries in the open menu, sized and placed again; the entry lit
    // before stays lit when one of the new ones reads the same.
    void replaceItems(const QList<VeskMenuEntity *> &items);
    void close();
    // Closes the menu for its chosen item, which runs next: the focus waits
    // on the hidden layer, unheard, so that what the item opens takes it
    // straight from there; where nothing took it, it goes back after.
    void closeForItem();
    bool isClosed() const { return closed_; }

    // The entry lit now, if any.
    VeskMenuItem *activeItem() const;
    void setActiveItem(VeskMenuItem *item);
    // Lights the next (+1) or previous (-1) enabled entry.
    void moveActive(int direction);

    // The open menu layer of a window, if any.
    static VeskMenuLayer *openIn(QWidget *anyWidgetInWindow);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void relayout();
    void watchItems();
    QList<VeskMenuItem *> enabledItems() const;
    // The Tab stops inside the panel, in reading order.
    QList<QWidget *> controls() const;
    void keepFocusIn(QWidget *now);
    void pullFocusIn();
    // Runs a menu key; false when the key is not one of the menu's.
    bool leaveEmptyPanel(QKeyEvent *key);
    bool handleKey(QKeyEvent *event);

    VeskOverlayHost *overlay_;
    VeskMenu *menu_;
    QPoint position_;
    VeskAlignment alignment_;
    std::optional<int> anchorTop_;
    bool closed_ = false;
    QPointer<QWidget> returnFocus_;
    // An entry that appears under a pointer that has not moved since the menu
    // opened is not lit by it; the pointer leads once it moved over the menu.
    bool pointerMoved_ = false;
    std::optional<QPoint> pointerSeenAt_;
    QPointer<VeskMenuItem> lit_;
    QPointer<QWidget> typedField_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
