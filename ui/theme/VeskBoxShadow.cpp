#include "ui/theme/VeskBoxShadow.h"

#include <QPainter>
#include <cmath>

void VeskBoxShadow::paint(QPainter &p, const QRectF &box, qreal radius) const {
    if (color.alpha() == 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF base = box.translated(offset).adjusted(-spread, -spread, spread, spread);
    const int steps = qMax(1, int(std::ceil(blur)));
    if (blur <= 0) {
        p.setBrush(color);
        p.drawRoundedRect(base, radius + spread, radius + spread);
        p.restore();
        return;
    }
    // Rings from the outer edge inwards; each adds a share of the opacity, so the
    // middle reaches the full colour and the edge fades out over `blur`.
    QColor c = color;
    const qreal share = color.alphaF() / (steps + 1);
    for (int i = steps; i >= 0; --i) {
        const qreal grow = blur * (qreal(i) / steps) - blur / 2;
        c.setAlphaF(float(share));
        p.setBrush(c);
        const QRectF r = base.adjusted(-grow, -grow, grow, grow);
        const qreal rr = qMax<qreal>(0, radius + spread + grow);
        p.drawRoundedRect(r, rr, rr);
    }
    p.restore();
}
