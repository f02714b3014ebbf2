/*
 * Turns a picture into pixels: paint() asks render() for an image at the painter's device
 * resolution, and render() draws it through a renderer kept per asset. Renderers and finished
 * images live in function statics shared by all callers without a lock, so calls belong on one
 * thread. The two factories only build views, which come back to paint() to draw.
 */
#include "ui/widgets/core/VeskSvg.h"

#include "ui/theme/VeskColor.h"
#include "ui/widgets/core/VeskSvgView.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace {
QSvgRenderer &rendererFor(VeskSvgAsset asset) {
    static QHash<int, std::shared_ptr<QSvgRenderer>> renderers;
    auto &r = renderers[int(asset)];
    if (!r) r = std::make_shared<QSvgRenderer>(VeskSvgAssets::resourcePath(asset));
    return *r;
}

// The tint goes in with its alpha, so two tints that differ only in opacity get separate entries;
// the dash for no tint can't collide with a hex number.
QString cacheKey(VeskSvgAsset asset, const QSize &px, std::optional<QColor> tint) {
    return QStringLiteral("%1/%2x%3/%4")
        .arg(int(asset))
        .arg(px.width())
        .arg(px.height())
        .arg(tint ? QString::number(tint->rgba(), 16) : QStringLiteral("-"));
}
} // namespace

VeskSvgView *VeskSvg::fromAsset(VeskSvgAsset asset, const VeskSvgOptions &o, QWidget *parent) {
    // A negative side tells the view to use the picture's own.
    return new VeskSvgView(asset, o.color, false, QSizeF(o.width.value_or(-1), o.height.value_or(-1)), parent);
}

VeskSvgView *VeskSvg::icon(VeskSvgAsset asset, const VeskSvgOptions &o, QWidget *parent) {
    return new VeskSvgView(asset, o.color, true, QSizeF(o.width.value_or(14), o.height.value_or(14)), parent);
}

QColor VeskSvg::iconColor(VeskSvgAsset asset, const VeskColor &colors) {
    switch (asset) {
    case VeskSvgAsset::iconSuccess: return veskHealthyGreen();
    case VeskSvgAsset::iconPending: return veskArgb(0xFFF7931E);
    case VeskSvgAsset::iconInfo: return colors.info;
    default: return colors.icon;
    }
}

QSizeF VeskSvg::naturalSize(VeskSvgAsset asset) { return rendererFor(asset).viewBoxF().size(); }

QImage VeskSvg::render(VeskSvgAsset asset, const QSizeF &size, std::optional<QColor> tint, qreal dpr) {
    // Rounds up to whole device pixels: 14 at a ratio of 1.25 gives 17.5, so 18. The floor of 1
    // keeps an empty size from making a null image.
    const QSize px(qMax(1, int(std::ceil(size.width() * dpr))), qMax(1, int(std::ceil(size.height() * dpr))));
    // Each entry has the default cost of 1, so the limit is 512 images, however large. The cache
    // owns and deletes them.
    static QCache<QString, QImage> cache(512);
    const QString key = cacheKey(asset, px, tint);
    if (QImage *hit = cache.object(key)) return *hit;
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        rendererFor(asset).render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        if (tint) {
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), *tint);
        }
    }
    // Set only after drawing: a painter opened on an image with a ratio scales its coordinates,
    // and the target rect above is already in device pixels.
    img.setDevicePixelRatio(dpr);
    cache.insert(key, new QImage(img));
    return img;
}

void VeskSvg::paint(QPainter &painter, const QRectF &rect, VeskSvgAsset asset, std::optional<QColor> tint) {
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    painter.drawImage(rect, render(asset, rect.size(), tint, dpr));
}
