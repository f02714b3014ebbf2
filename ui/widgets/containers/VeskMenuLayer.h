#pragma once

#include "ui/widgets/containers/VeskMenu.h"

#include <QPointF>
#include <QSizeF>
#include <functional>

class VeskOverlayHost;

// The layer that shows one open menu over its window: it places the panel by
// the menu rule, closes on a click outside the panel or on Escape, and tells
// whoever opened it when it closed.
class VeskMenuLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kEdge = 8;

    // Top-left corner of a menu of size `menu` with its `alignment` point at
    // `position`, pushed back 8 px inside an overlay of size `overlay` (the
    // bottom and right bounds win when the menu does not fit), never flipped.
    static QPointF place(QPointF position, VeskAlignment alignment, QSizeF menu, QSizeF overlay);

    VeskMenuLayer(VeskOverlayHost *overlay, VeskMenu *menu, QPoint position, VeskAlignment alignment);

    VeskMenu *menu() const { return menu_; }
    void close();
    bool isClosed() const { return closed_; }

    // The open menu layer of a window, if any.
    static VeskMenuLayer *openIn(QWidget *anyWidgetInWindow);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout();

    VeskOverlayHost *overlay_;
    VeskMenu *menu_;
    QPoint position_;
    VeskAlignment alignment_;
    bool closed_ = false;
};
