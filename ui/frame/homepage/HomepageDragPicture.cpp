/*
 * Paints a card's pixmap, scaled by kScale, with rounded corners and a shadow, as a picture that
 * lets mouse events through. The widget is larger than the card by kShadowRoom on each side, which
 * placeCard() subtracts again.
 */
#include "ui/frame/homepage/HomepageDragPicture.h"

#include "ui/theme/VeskBoxShadow.h"

#include <QPainter>
#include <QPainterPath>

HomepageDragPicture::HomepageDragPicture(const QPixmap &card, QWidget *parent) : VeskWidget(parent), card_(card) {
    setObjectName(QStringLiteral("HomepageDragPicture"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize s = cardSize();
    resize(s.width() + 2 * kShadowRoom, s.height() + 2 * kShadowRoom);
}

void HomepageDragPicture::placeCard(QPoint cardTopLeft) { move(cardTopLeft - QPoint(kShadowRoom, kShadowRoom)); }

void HomepageDragPicture::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF s = card_.deviceIndependentSize();
    const QPointF centre(kShadowRoom + s.width() / 2, kShadowRoom + s.height() / 2);
    // Scaled about the card's centre, so the size changes evenly on all sides.
    const QRectF box(centre.x() - s.width() * kScale / 2, centre.y() - s.height() * kScale / 2, s.width() * kScale,
                     s.height() * kScale);
    const qreal r = theme().chrome().borderRadius;
    VeskBoxShadow{QColor(0, 0, 0, 89), QPointF(0, 8), 24, 0}.paint(p, box, r);
    QPainterPath clip;
    clip.addRoundedRect(box, r, r);
    // Set after the shadow is painted, since the clip would cut the shadow away.
    p.setClipPath(clip);
    // The source is in device pixels, the box in logical ones: at ratio 2 a 300 wide card reads
    // 600.
    p.drawPixmap(box, card_, QRectF(QPointF(0, 0), card_.size()));
}
