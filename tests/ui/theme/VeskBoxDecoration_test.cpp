// A box's one-pixel rounded border paints exactly the pixels a stroke of its
// rounded rectangle paints, over a patterned ground, for boxes large and
// small, the looks' radii, opaque and see-through colours, painters moved by
// whole and by half pixels, clipped and on a doubled device.
#include "ui/theme/VeskBoxDecoration.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The size is in logical units, so at ratio 2 the image has twice as many pixels each way. Each
// channel climbs by its own step and wraps at 256 (red at x = 37 is 259 & 255 = 3), so
// neighbouring pixels differ and a blend over the wrong pixel shows up.
QImage ground(QSize size, qreal ratio) {
    QImage img(size * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, ((x + y) * 3) & 255));
    img.setDevicePixelRatio(ratio);
    return img;
}

// The box as filling and stroking its rounded rectangle paints it.
void strokedBox(QPainter &p, const VeskBoxDecoration &d, const QRectF &r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(d.color);
    p.drawRoundedRect(r, d.radius, d.radius);
    // Only the top side is read, so this reference holds just for borders whose four sides are
    // alike, as VeskBorder::all makes them.
    const qreal w = d.border.top.width;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(d.border.top.color, w));
    // A pen paints half its width on either side of its path, so the path is drawn half a width
    // inside the box and its radius shrinks by the same amount. For the 40 wide box at x = 1 the
    // path runs from 1.5 to 40.5 and the stroke's outer edge lands on 1 and 41, the box's own
    // edges.
    p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), d.radius - w / 2, d.radius - w / 2);
    p.restore();
}

TEST(VeskBoxDecorationTest, AOnePixelRoundedBorderPaintsTheStrokesPixels) {
    const QColor fills[] = {QColor(250, 250, 250), QColor(20, 24, 30, 200)};
    const QColor borders[] = {QColor(0xE4, 0xE4, 0xE7), QColor(255, 255, 255, 30), QColor(0, 0, 0, 128)};
    const qreal radii[] = {0.5, 2.5, 4, 6, 8, 12, 16};
    const QSize sizes[] = {QSize(1252, 466), QSize(1208, 40), QSize(1256, 65),
                           QSize(40, 40),    QSize(30, 17),   QSize(24, 24)};
    const QPointF moves[] = {QPointF(0, 0), QPointF(3, 5), QPointF(0.5, 0)};
    int compared = 0;
    for (const QColor &fill : fills)
        for (const QColor &border : borders)
            for (qreal radius : radii)
                for (QSize size : sizes)
                    for (QPointF move : moves)
                        for (bool clipped : {false, true})
                            for (qreal ratio : {1.0, 2.0}) {
                                // Clipping and the doubled device are tried only with the unmoved,
                                // opaque box. That leaves six runs for the opaque fill and three
                                // for the other, times 3 borders, 7 radii and 6 sizes: 1134
                                // comparisons.
                                if ((clipped || ratio > 1) && (move != QPointF(0, 0) || fill.alpha() < 255)) continue;
                                const VeskBoxDecoration d{fill, {}, VeskBorder::all(border, 1), radius};
                                const QRectF box(QPointF(1, 1), QSizeF(size));
                                // Ten spare units hold the box's offset of 1 plus the largest
                                // move, 3 across and 5 down, so no edge falls off the image.
                                QImage painted = ground(size + QSize(10, 10), ratio);
                                QImage stroked = painted;
                                // Each painter ends with its turn of the loop, so both images are
                                // finished before they are compared.
                                for (QImage *img : {&painted, &stroked}) {
                                    QPainter p(img);
                                    p.translate(move);
                                    if (clipped)
                                        p.setClipRect(QRect(0, 0, size.width() / 2 + 3, size.height() / 3 + 2));
                                    if (img == &painted) d.paint(p, box);
                                    else strokedBox(p, d, box);
                                }
                                ++compared;
                                ASSERT_EQ(painted, stroked)
                                    << "box " << size.width() << "x" << size.height() << " radius " << radius
                                    << " border " << border.name(QColor::HexArgb).toStdString() << " moved by "
                                    << move.x() << "," << move.y() << (clipped ? " clipped" : "") << " at x" << ratio;
                            }
    EXPECT_GT(compared, 300);
}

} // namespace
