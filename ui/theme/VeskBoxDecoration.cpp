#include "ui/theme/VeskBoxDecoration.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

VeskBorder VeskBorder::all(const QColor &color, qreal width) {
    VeskBorderSide s{color, width};
    return {s, s, s, s};
}

VeskBorder VeskBorder::bottomOnly(const QColor &color, qreal width) {
    VeskBorder b;
    b.bottom = {color, width};
    return b;
}

void VeskBoxDecoration::paint(QPainter &p, const QRectF &r) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, radius > 0);
    QBrush fill(color);
    if (!horizontalGradient.isEmpty()) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setStops(horizontalGradient);
        fill = QBrush(g);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    if (radius > 0) p.drawRoundedRect(r, radius, radius);
    else p.drawRect(r);

    if (!border.isNone()) {
        if (border.isUniform()) {
            const qreal w = border.top.width;
            QRectF inner = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(border.top.color, w));
            if (radius > 0) p.drawRoundedRect(inner, qMax<qreal>(0, radius - w / 2), qMax<qreal>(0, radius - w / 2));
            else p.drawRect(inner);
        } else {
            // Per-side edges (bevels) meet in mitred corners, as old desktops drew them.
            const qreal t = border.top.width, rt = border.right.width, b = border.bottom.width, l = border.left.width;
            const QPointF tl = r.topLeft(), tr = r.topRight(), bl = r.bottomLeft(), br = r.bottomRight();
            auto side = [&](const VeskBorderSide &s, QPolygonF poly) {
                if (s.width <= 0 || s.color.alpha() == 0) return;
                p.setBrush(s.color);
                p.drawPolygon(poly);
            };
            p.setPen(Qt::NoPen);
            side(border.top, QPolygonF({tl, tr, tr + QPointF(-rt, t), tl + QPointF(l, t)}));
            side(border.left, QPolygonF({tl, tl + QPointF(l, t), bl + QPointF(l, -b), bl}));
            side(border.bottom, QPolygonF({bl, br, br + QPointF(-rt, -b), bl + QPointF(l, -b)}));
            side(border.right, QPolygonF({tr, br, br + QPointF(-rt, -b), tr + QPointF(-rt, t)}));
        }
    }
    p.restore();
}
