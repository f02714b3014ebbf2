/*
 * Turns vector pictures into square images and hands them to whoever asked. A request passes from
 * load() into a waiting list for its key, and a zero timer then runs finish(), which renders once,
 * stores a success and answers all the waiters. load() does not look among the finished images, so
 * a caller asks done() first.
 */
#include "ui/frame/wallet/AvatarRasterCache.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <algorithm>

size_t qHash(const AvatarRasterKey &key, size_t seed) { return qHashMulti(seed, key.assetPath, key.pixelSize); }

AvatarRasterCache &AvatarRasterCache::instance() {
    static AvatarRasterCache cache;
    return cache;
}

std::optional<QImage> AvatarRasterCache::done(const AvatarRasterKey &key) const {
    const auto it = finished_.constFind(key);
    if (it == finished_.constEnd()) return std::nullopt;
    return *it;
}

void AvatarRasterCache::load(const AvatarRasterKey &key, QObject *receiver, Done done) {
    // Must be read before the next line, whose operator[] creates the entry.
    const bool started = inFlight_.contains(key);
    inFlight_[key].append(Waiter{receiver, std::move(done)});
    if (started) return;
    ++renders_;
    // The render runs on a later turn, so every avatar built in this one shares it.
    QTimer::singleShot(0, this, [this, key] { finish(key); });
}

void AvatarRasterCache::finish(const AvatarRasterKey &key) {
    const std::optional<QImage> image = render(key.assetPath, key.pixelSize);
    if (image) finished_.insert(key, *image);
    // Taking the list out first lets a callback call load() for the same key again, which then
    // starts a new render. The image is stored by now, so done() finds it from inside a callback.
    const QList<Waiter> waiters = inFlight_.take(key);
    for (const Waiter &w : waiters)
        if (w.receiver) w.done(image);
}

// Requests in flight stay: they are still answered, and their images are stored afterwards.
void AvatarRasterCache::clear() {
    finished_.clear();
    renders_ = 0;
}

std::optional<QImage> AvatarRasterCache::render(const QString &assetPath, int pixelSize) {
    QSvgRenderer svg(assetPath);
    const QSizeF natural = svg.defaultSize();
    // An empty natural size would divide by zero below.
    if (!svg.isValid() || natural.isEmpty() || pixelSize < 1) return std::nullopt;
    const qreal p = pixelSize;
    // The larger ratio fills the square, and the rest is cropped evenly. A picture of 80 by 40 at
    // 40 px gives s = max(0.5, 1) = 1 and a shift of -20, so 20 px are lost on the left and on the
    // right.
    const qreal s = std::max(p / natural.width(), p / natural.height());
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((p - natural.width() * s) / 2, (p - natural.height() * s) / 2);
    painter.scale(s, s);
    svg.render(&painter, QRectF(QPointF(0, 0), natural));
    painter.end();
    return image;
}
