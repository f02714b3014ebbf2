#pragma once

#include "core/models/WalletGradient.h"
#include "ui/frame/wallet/AvatarRasterCache.h"

#include <QImage>
#include <QWidget>

class VeskThemeWatcher;
#include <optional>

// The small round picture of a wallet: the picture file the user chose for
// it, else the wallet's background picture rasterised through the shared
// AvatarRasterCache. A background whose render failed is drawn from the
// vector picture instead (nothing for a name that is no background). It
// stands beside the wallet's name and grows with the text: 20 px at 100 %.
class WalletBlobAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 20;
    // Where the kit keeps the background pictures.
    static inline const QString kAssetFolder = QStringLiteral(":/vesk/svgs/");

    explicit WalletBlobAvatar(const WalletGradient &gradient, QWidget *parent = nullptr);

    // max(1, ⌈ratio × side⌉): the raster's side at a device pixel ratio.
    static int pixelSizeFor(qreal devicePixelRatio, qreal side = kSize);
    // The side drawn now: 20 px times the text size.
    qreal side() const;
    static QString assetPathOf(const WalletGradient &gradient);

    // What is drawn now: the user's picture, the raster, or the vector fallback.
    enum class Shown { picture, raster, vector, loading };
    Shown shown() const;
    const std::optional<AvatarRasterKey> &currentKey() const { return key_; }
    QImage shownImage() const { return picture_.isNull() ? raster_ : picture_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void resolve();
    void decodePicture();
    void followTextSize();

    WalletGradient gradient_;
    bool hasPicture_ = false; // the user chose a picture file that exists
    QImage picture_;
    std::optional<AvatarRasterKey> key_;
    QImage raster_;
    bool failed_ = false;
};
