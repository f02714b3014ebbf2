#include "ui/theme/VeskBoxDecoration.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// A whole number, as a painter's offset or a box's edge is on a plain screen.
bool whole(qreal v) { return v == std::floor(v); }

// The one-pixel rounded border of the box `r`, antialiased, pixel for pixel
// what stroking its rounded rectangle paints, in a third of the time on a
// large box: the stroke's straight edges cost a blend per pixel, so the
// corners alone are stroked and the edges, which the stroke covers whole, are
// filled. Only where that holds: an unscaled painter, whole-pixel edges, and
// corners apart. False when it did not paint.
bool paintThinRoundedBorder(QPainter &p, const QRectF &r, qreal radius, const QColor &color) {
    const QTransform &t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || !whole(t.dx()) || !whole(t.dy())) return false;
    if (!whole(r.x()) || !whole(r.y()) || !whole(r.width()) || !whole(r.height())) return false;
    const QRect box = r.toRect();
    const int k = int(std::ceil(radius)) + 1;
    if (2 * k > std::min(box.width(), box.height())) return false;
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal rr = std::max<qreal>(0, radius - 0.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 1));
    for (const QRect &corner :
         {QRect(box.left(), box.top(), k, k), QRect(box.right() - k + 1, box.top(), k, k),
          QRect(box.left(), box.bottom() - k + 1, k, k), QRect(box.right() - k + 1, box.bottom() - k + 1, k, k)}) {
        p.save();
        p.setClipRect(corner, Qt::IntersectClip);
        p.drawRoundedRect(inner, rr, rr);
        p.restore();
    }
    p.fillRect(QRect(box.left() + k, box.top(), box.width() - 2 * k, 1), color);
    p.fillRect(QRect(box.left() + k, box.bottom(), box.width() - 2 * k, 1), color);
    p.fillRect(QRect(box.left(), box.top() + k, 1, box.height() - 2 * k), color);
    p.fillRect(QRect(box.right(), box.top() + k, 1, box.height() - 2 * k), color);
    return true;
}
} // namespace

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
            if (w != 1 || radius <= 0 || !paintThinRoundedBorder(p, r, radius, border.top.color)) {
                QRectF inner = r.adjusted(w / 2, w / 2, -w / 2, -w / 2);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(border.top.color, w));
                if (radius > 0)
                    p.drawRoundedRect(inner, qMax<qreal>(0, radius - w / 2), qMax<qreal>(0, radius - w / 2));
                else p.drawRect(inner);
            }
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
