/*
 * Holds back a hover's open request while the last two pointer positions point at the open panel.
 * Callers must report pointer moves as well as panels opening and closing. One request can wait at
 * a time: it is dropped when the pointer leaves its button and run once the pointer is still there
 * but no longer aiming.
 */
#include "ui/widgets/menubar/MenuAimController.h"

#include "ui/widgets/menubar/MenuButton.h"

bool MenuAimController::inTriangle(QPointF p, QPointF a, QPointF b, QPointF c) {
    const auto cross = [](QPointF o, QPointF u, QPointF v) {
        return (u.x() - o.x()) * (v.y() - o.y()) - (u.y() - o.y()) * (v.x() - o.x());
    };
    const qreal d1 = cross(p, a, b);
    const qreal d2 = cross(p, b, c);
    const qreal d3 = cross(p, c, a);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Tests the new position against the triangle from the previous one to the panel's raised top
// corners. With a panel spanning x 40 to 200 at y 30, the corners lie at y 24, and a move from
// (50, 10) to (52, 14) counts as aiming.
bool MenuAimController::isAiming() const {
    if (!open_ || panel_.left() >= panel_.right() || panel_.top() >= panel_.bottom()) return false;
    if (!current_ || !previous_) return false;
    const QPointF moved = *current_ - *previous_;
    if (std::hypot(moved.x(), moved.y()) < kMinMove) return false;
    return inTriangle(*current_, *previous_, panel_.topLeft() - QPointF(0, kRaise),
                      panel_.topRight() - QPointF(0, kRaise));
}

void MenuAimController::updatePointer(QPointF position) {
    // The first position serves as its own predecessor, so it yields no movement and no aim.
    previous_ = current_ ? *current_ : position;
    current_ = position;
    maybeReleasePending();
}

void MenuAimController::notifyOpened(MenuButton *menu, QRectF panelRect) {
    open_ = menu;
    panel_ = panelRect;
}

void MenuAimController::notifyClosed(MenuButton *menu) {
    if (menu == open_) {
        open_ = nullptr;
        panel_ = QRectF();
    }
    if (menu == pending_) clearPending();
}

void MenuAimController::requestOpen(QRectF buttonRect, MenuButton *menu, std::function<void()> open) {
    if (open_ && open_ != menu && isAiming()) {
        pending_ = menu;
        pendingRect_ = buttonRect;
        pendingOpen_ = std::move(open);
        return;
    }
    open();
}

void MenuAimController::cancelRequest(MenuButton *menu) {
    if (menu == pending_) clearPending();
}

void MenuAimController::clearPending() {
    pending_ = nullptr;
    pendingRect_ = QRectF();
    pendingOpen_ = {};
}

void MenuAimController::maybeReleasePending() {
    if (!pending_ || pendingRect_.isNull() || !current_) return;
    const QPointF at = *current_;
    const bool inside = at.x() >= pendingRect_.left() && at.y() >= pendingRect_.top() &&
                        at.x() < pendingRect_.right() && at.y() < pendingRect_.bottom();
    if (!inside) {
        clearPending();
        return;
    }
    if (isAiming()) return;
    // Moved out and cleared first, because opening a menu calls back into this controller.
    auto open = std::move(pendingOpen_);
    clearPending();
    if (open) open();
}
