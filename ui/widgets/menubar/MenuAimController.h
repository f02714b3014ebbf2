#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>
#include <optional>

class MenuButton;

// Keeps a neighbour's menu from opening while the pointer travels from the bar
// towards an open panel: an open request made while the pointer heads for the
// open panel waits until the pointer rests on that neighbour. Positions and
// rectangles are in window coordinates.
class MenuAimController {
public:
    static constexpr qreal kMinMove = 2.5;
    static constexpr qreal kRaise = 6;

    void updatePointer(QPointF position);
    void notifyOpened(MenuButton *menu, QRectF panelRect);
    void notifyClosed(MenuButton *menu);
    // Runs `open` at once unless another menu is open and the pointer aims at it.
    void requestOpen(QRectF buttonRect, MenuButton *menu, std::function<void()> open);
    void cancelRequest(MenuButton *menu);

    bool isAiming() const;
    MenuButton *openMenu() const { return open_; }
    MenuButton *pendingMenu() const { return pending_; }

    // Whether `p` lies inside or on an edge of the triangle a, b, c.
    static bool inTriangle(QPointF p, QPointF a, QPointF b, QPointF c);

private:
    void maybeReleasePending();
    void clearPending();

    MenuButton *open_ = nullptr;
    QRectF panel_;
    std::optional<QPointF> current_;
    std::optional<QPointF> previous_;
    MenuButton *pending_ = nullptr;
    QRectF pendingRect_;
    std::function<void()> pendingOpen_;
};
