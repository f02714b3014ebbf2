/*
 * Shows a wallet's picture clipped to a circle, from one of three sources tried in order: the
 * decoded user file, the cached raster, and the vector drawn directly after a failed render.
 * followTextSize() sets the size and decodes the file; when that yields no image, resolve() picks
 * the raster for the current size and pixel ratio. key_ names the raster last asked for, and both
 * repeated requests and late answers are checked against it.
 */
#include "ui/frame/wallet/WalletBlobAvatar.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/components/CoverResizeImage.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>
#include <cmath>

WalletBlobAvatar::WalletBlobAvatar(const WalletGradient &gradient, QWidget *parent)
    : QWidget(parent), gradient_(gradient) {
    setObjectName(QStringLiteral("walletBlobAvatar"));
    hasPicture_ =
        gradient_.picturePath && !gradient_.picturePath->isEmpty() && QFileInfo(*gradient_.picturePath).isFile();
    new VeskThemeWatcher(this, [this] { followTextSize(); });
    followTextSize();
}

void WalletBlobAvatar::followTextSize() {
    const int s = int(std::lround(side()));
    // Nothing to do when the size is unchanged and a source has already been chosen. On the first
    // call neither is set, so the setup runs whatever the size.
    if (size() == QSize(s, s) && (!picture_.isNull() || key_)) return;
    setFixedSize(s, s);
    decodePicture();
    // Also reached when the user's file exists but cannot be decoded, so the background stands in
    // for it.
    if (picture_.isNull()) resolve();
    update();
}

void WalletBlobAvatar::decodePicture() {
    if (!hasPicture_) return;
    // Decoded at the raster size: a large photo never costs a full-size decode.
    const int p = pixelSizeFor(devicePixelRatioF(), side());
    picture_ = CoverResizeImage(*gradient_.picturePath, p, p).image();
}

qreal WalletBlobAvatar::side() const { return kSize * VeskTheme::holderFor(this).kitTextScale(); }

QSize WalletBlobAvatar::sizeHint() const {
    const int s = int(std::lround(side()));
    return QSize(s, s);
}

// Rounded up so that the raster is not smaller than the area it covers: a ratio of 1.25 at side 21
// gives 26.25, hence 27 pixels.
int WalletBlobAvatar::pixelSizeFor(qreal devicePixelRatio, qreal side) {
    return std::max(1, int(std::ceil(devicePixelRatio * side)));
}

QString WalletBlobAvatar::assetPathOf(const WalletGradient &gradient) {
    return kAssetFolder + gradient.backgroundSvg.value_or(QString());
}

WalletBlobAvatar::Shown WalletBlobAvatar::shown() const {
    // The order matches paintEvent(), and the two must stay in step.
    if (!picture_.isNull()) return Shown::picture;
    if (failed_) return Shown::vector;
    return raster_.isNull() ? Shown::loading : Shown::raster;
}

void WalletBlobAvatar::resolve() {
    const AvatarRasterKey key{assetPathOf(gradient_), pixelSizeFor(devicePixelRatioF(), side())};
    // Makes the call cheap enough for every paint. A failed key also stops here, so it is not
    // asked for again until the size or ratio changes.
    if (key_ == key) return;
    // Set before load(), because the answer is accepted only if its key still equals key_.
    key_ = key;
    failed_ = false;
    AvatarRasterCache &cache = AvatarRasterCache::instance();
    // The raster of the former size is dropped here, so nothing is drawn until the new one
    // arrives.
    raster_ = cache.done(key).value_or(QImage());
    if (raster_.isNull()) {
        QPointer<WalletBlobAvatar> self(this);
        cache.load(key, this, [self, key](std::optional<QImage> image) {
            // An answer for an older size is dropped.
            if (!self || self->key_ != key) return;
            self->raster_ = image.value_or(QImage());
            self->failed_ = !image;
            self->update();
        });
    }
    // When called from paintEvent() this asks for one more paint; the key then matches, so it does
    // not repeat.
    update();
}

void WalletBlobAvatar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (picture_.isNull()) resolve();
}

void WalletBlobAvatar::paintEvent(QPaintEvent *) {
    // A move to a screen of another pixel ratio asks for a raster of the new size.
    if (picture_.isNull()) resolve();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath circle;
    circle.addEllipse(box);
    // The clip has to be in place before any source draws, since all of them fill the whole
    // square.
    p.setClipPath(circle);
    if (!picture_.isNull()) {
        CoverResizeImage::paintCover(p, box, picture_);
    } else if (failed_) {
        QSvgRenderer svg(assetPathOf(gradient_));
        if (svg.isValid()) {
            // Fills the square and crops the excess, as the raster does, so the fallback has the
            // same framing.
            svg.setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
            svg.render(&p, box);
        }
    } else if (!raster_.isNull()) {
        p.drawImage(box, raster_);
    }
}
