#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// One soft shadow under a rounded box: colour, offset, blur and spread as the
// look tables give them. Drawn as stacked translucent rings, which is close
// enough to a Gaussian at these small blurs and costs no offscreen buffer.
struct VeskBoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    void paint(QPainter &painter, const QRectF &box, qreal radius) const;
    // How far the shadow reaches past the box on each side.
    qreal extent() const { return spread + blur + qMax(qAbs(offset.x()), qAbs(offset.y())); }
};
