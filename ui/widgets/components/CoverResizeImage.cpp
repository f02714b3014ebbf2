/*
 * Loads a picture at a reduced size and keeps it in one static cache shared by all instances.
 * image() looks up the key and on a miss calls decode(), which has the reader scale to
 * targetSize(). The cached picture is not cropped; paintCover() cuts it to the box when drawing.
 */
#include "ui/widgets/components/CoverResizeImage.h"

#include <QCache>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Decoded pictures, bounded by their pixel count (about 16 MB of ARGB32).
QCache<CoverResizeImageKey, QImage> &decodeCache() {
    static QCache<CoverResizeImageKey, QImage> cache(4 * 1024 * 1024);
    return cache;
}
} // namespace

size_t qHash(const CoverResizeImageKey &key, size_t seed) {
    return qHashMulti(seed, key.fileKey, key.targetWidth, key.targetHeight);
}

size_t qHash(const CoverResizeImage &image, size_t seed) {
    return qHashMulti(seed, image.file(), image.targetWidth(), image.targetHeight());
}

CoverResizeImage::CoverResizeImage(QString file, int targetWidth, int targetHeight)
    : file_(std::move(file)), targetWidth_(targetWidth), targetHeight_(targetHeight) {}

CoverResizeImageKey CoverResizeImage::key() const {
    // The file source's own key: the file's absolute path.
    return {QFileInfo(file_).absoluteFilePath(), targetWidth_, targetHeight_};
}

QSize CoverResizeImage::targetSize(int width, int height, int targetWidth, int targetHeight) {
    // A size without area is handed back as it is, which also avoids dividing by zero below.
    if (width <= 0 || height <= 0) return QSize(width, height);
    // The larger ratio wins so that both sides cover the box: 400 × 200 for a 50 × 50 target gives
    // max(0.125, 0.25) = 0.25, hence 100 × 50.
    const double scale = std::max(double(targetWidth) / width, double(targetHeight) / height);
    if (scale >= 1) return QSize(width, height);
    // Rounding up keeps both sides at least the target, so the crop has no gap.
    return QSize(int(std::ceil(width * scale)), int(std::ceil(height * scale)));
}

QImage CoverResizeImage::decode() const {
    QImageReader reader(file_);
    reader.setAutoTransform(true);
    const QSize own = reader.size();
    // When the reader cannot tell the size beforehand, the picture is decoded unscaled.
    if (own.isValid()) reader.setScaledSize(targetSize(own.width(), own.height(), targetWidth_, targetHeight_));
    return reader.read();
}

QImage CoverResizeImage::image() const {
    const CoverResizeImageKey k = key();
    if (QImage *hit = decodeCache().object(k)) return *hit;
    QImage decoded = decode();
    // Failures are not cached, so the next call tries the file again.
    if (decoded.isNull()) return decoded;
    const qsizetype cost = std::max<qsizetype>(1, qsizetype(decoded.width()) * decoded.height());
    // The cache owns the copy and deletes it at once if its cost exceeds the limit, so the local
    // image is returned, not the cached one.
    decodeCache().insert(k, new QImage(decoded), cost);
    return decoded;
}

void CoverResizeImage::clearCache() { decodeCache().clear(); }

int CoverResizeImage::cacheSize() { return int(decodeCache().count()); }

void CoverResizeImage::paintCover(QPainter &painter, const QRectF &box, const QImage &image) {
    if (image.isNull() || box.isEmpty()) return;
    const QSizeF src = image.size();
    const qreal scale = std::max(box.width() / src.width(), box.height() / src.height());
    // The part of the source that fits the box: a 100 × 50 image in a 50 × 50 box has scale 1,
    // shows 50 × 50 and is cropped from x = 25.
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF crop(QPointF((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2), shown);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, image, crop);
    painter.restore();
}
