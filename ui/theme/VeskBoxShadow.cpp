#include "ui/theme/VeskBoxShadow.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

void VeskBoxShadow::paintRings(QPainter &p, const QRectF &box, qreal radius) const {
    const VeskBoxShadow &s = *this;
    if (s.color.alpha() == 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF base = box.translated(s.offset).adjusted(-s.spread, -s.spread, s.spread, s.spread);
    const int steps = qMax(1, int(std::ceil(s.blur)));
    if (s.blur <= 0) {
        p.setBrush(s.color);
        p.drawRoundedRect(base, radius + s.spread, radius + s.spread);
        p.restore();
        return;
    }
    // Rings from the outer edge inwards; each adds a share of the opacity, so the
    // middle reaches the full colour and the edge fades out over `blur`.
    QColor c = s.color;
    const qreal share = s.color.alphaF() / (steps + 1);
    for (int i = steps; i >= 0; --i) {
        const qreal grow = s.blur * (qreal(i) / steps) - s.blur / 2;
        c.setAlphaF(float(share));
        p.setBrush(c);
        const QRectF r = base.adjusted(-grow, -grow, grow, grow);
        const qreal rr = qMax<qreal>(0, radius + s.spread + grow);
        p.drawRoundedRect(r, rr, rr);
    }
    p.restore();
}

namespace {

bool whole(qreal v) { return std::abs(v - std::round(v)) < 1e-6; }

struct CornerKey {
    QRgb color;
    qreal blur, spread, radius, ratio;
    int side;
    bool operator==(const CornerKey &) const = default;
};

size_t qHash(const CornerKey &k, size_t seed = 0) {
    return qHashMulti(seed, k.color, k.blur, k.spread, k.radius, k.ratio, k.side);
}

} // namespace

// A card's shadow is mostly straight edges and a flat middle: the rings are
// drawn once into a small square (the four corners and a pixel of edge
// between them) and that square is stretched over the box. Each repaint of a
// page then blends one image instead of rasterising several large rounded
// rectangles. Painters that scale, fade or blend otherwise draw the rings.
void VeskBoxShadow::paint(QPainter &p, const QRectF &box, qreal radius) const {
    if (color.alpha() == 0) return;
    const QRectF base = box.translated(offset).adjusted(-spread, -spread, spread, spread);
    const qreal reach = blur > 0 ? blur / 2 : 0;
    const QRectF outer = base.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1);
    // From the outer edge to where the edges run straight in every ring.
    const int corner = int(std::ceil(1 + reach + qMax(radius + spread, reach))) + 1;
    const int side = 2 * corner + 1;
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QTransform &t = p.transform();
    const QPointF at = (outer.topLeft() + QPointF(t.dx(), t.dy())) * ratio;
    const bool plain = t.type() <= QTransform::TxTranslate && whole(ratio) && p.opacity() == 1.0 &&
                       p.compositionMode() == QPainter::CompositionMode_SourceOver && whole(at.x()) && whole(at.y()) &&
                       whole(outer.width() * ratio) && whole(outer.height() * ratio);
    if (!plain || outer.width() < side || outer.height() < side || side > 256) {
        paintRings(p, box, radius);
        return;
    }
    static QHash<CornerKey, QImage> corners;
    const CornerKey key{color.rgba(), blur, spread, radius, ratio, side};
    auto it = corners.find(key);
    if (it == corners.end()) {
        if (corners.size() >= 64) corners.clear();
        QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        // The same rings around a box whose outer edge is the square's.
        const QRectF small =
            QRectF(0, 0, side, side)
                .adjusted(reach + 1 + spread, reach + 1 + spread, -reach - 1 - spread, -reach - 1 - spread);
        VeskBoxShadow{color, QPointF(), blur, spread}.paintRings(ip, small, radius);
        ip.end();
        it = corners.insert(key, image);
    }
    const QImage &image = *it;
    const qreal c = corner;
    const qreal cw = outer.width() - 2 * c;
    const qreal ch = outer.height() - 2 * c;
    const qreal xs[3] = {outer.left(), outer.left() + c, outer.right() - c};
    const qreal ys[3] = {outer.top(), outer.top() + c, outer.bottom() - c};
    const qreal ws[3] = {c, cw, c};
    const qreal hs[3] = {c, ch, c};
    // In the image, in its own pixels: the corner, the one pixel of edge, the corner.
    const qreal sx[3] = {0, c * ratio, (c + 1) * ratio};
    const qreal sw[3] = {c * ratio, ratio, c * ratio};
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawImage(QRectF(xs[col], ys[row], ws[col], hs[row]), image, QRectF(sx[col], sx[row], sw[col], sw[row]));
    p.restore();
}
