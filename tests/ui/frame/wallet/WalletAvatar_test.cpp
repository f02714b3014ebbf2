// The wallet avatar: one render per background and size shared by every
// avatar, the pixel sizes, the user's picture and the fallbacks.
#include "ui/frame/wallet/AvatarRasterCache.h"
#include "ui/frame/wallet/WalletBlobAvatar.h"

#include "tests/support/Polling.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Builds avatars from a WalletGradient and checks which of three sources each one ends up drawing:
// the user's picture, a raster from the shared cache, or the vector fallback. Where a raster or
// the fallback takes time to settle, a test waits with pollUntil on shown() before it looks at the
// image. The cache is one instance for all avatars, so the tests compare its render count to tell
// a shared result from a repeated render. That works only because the fixture empties the cache
// around each test.
WalletGradient avatarGradient(const QString &background) {
    WalletGradient g;
    g.backgroundSvg = background;
    return g;
}

class WalletAvatarTest : public ::testing::Test {
protected:
    // The tests expect exact render counts, so each must start from an empty cache and a count of
    // zero, whatever ran before it in the same process.
    void SetUp() override { AvatarRasterCache::instance().clear(); }
    void TearDown() override { AvatarRasterCache::instance().clear(); }
};

TEST_F(WalletAvatarTest, TwoAvatarsOfOneBackgroundShareOneRender) {
    WalletBlobAvatar a(avatarGradient("background_ocean.svg"));
    WalletBlobAvatar b(avatarGradient("background_ocean.svg"));
    // The count is read before any waiting: a render counts once it is asked for, and the second
    // avatar must join the one already under way.
    EXPECT_EQ(AvatarRasterCache::instance().renderCount(), 1);
    ASSERT_TRUE(pollUntil([&] { return a.shown() == WalletBlobAvatar::Shown::raster; }));
    // Only a is waited for. By the time it shows the raster, the same finished render must have
    // reached b too.
    ASSERT_EQ(b.shown(), WalletBlobAvatar::Shown::raster);
    EXPECT_EQ(a.shownImage().size(), QSize(20, 20));
    // Copies of a QImage keep the same cache key while they share their pixels, so equal keys
    // prove one shared image and not just two that look alike.
    EXPECT_EQ(a.shownImage().cacheKey(), b.shownImage().cacheKey()) << "one image for both";

    WalletBlobAvatar later(avatarGradient("background_ocean.svg"));
    EXPECT_EQ(later.shown(), WalletBlobAvatar::Shown::raster) << "a finished raster draws at once";
    EXPECT_EQ(AvatarRasterCache::instance().renderCount(), 1);
}

TEST_F(WalletAvatarTest, EveryShippedBackgroundRendersAndThePixelSizeFollowsTheRatio) {
    for (const QString &name : WalletGradient::backgroundPictures())
        EXPECT_TRUE(AvatarRasterCache::render(WalletBlobAvatar::kAssetFolder + name, 20)) << name.toStdString();
    const struct {
        // The side is 20 times the ratio: 1.5 gives 30. A ratio of 0.01 gives 0.2 of a pixel and
        // must still come out as 1, so a raster never has an empty size.
        qreal ratio;
        int pixels;
    } cases[] = {{1, 20}, {1.5, 30}, {2, 40}, {0.01, 1}, {0.0001, 1}};
    for (const auto &c : cases) EXPECT_EQ(WalletBlobAvatar::pixelSizeFor(c.ratio), c.pixels) << c.ratio;
    const auto big = AvatarRasterCache::render(WalletBlobAvatar::kAssetFolder + "background_fog.svg", 40);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size(), QSize(40, 40));
}

// Qt's SVG reader reports what it cannot read as a warning and draws the
// picture without it: every background must read whole.
TEST_F(WalletAvatarTest, EveryShippedBackgroundReadsWithoutAWarning) {
    // Static because the message handler is a plain function pointer: its lambda can't capture,
    // but it can use a static local. The list outlives the test body, hence the clear before use.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                warnings << QLatin1String(context.category ? context.category : "") + QStringLiteral(": ") + message;
        });
    for (const QString &name : WalletGradient::backgroundPictures()) {
        QSvgRenderer svg(WalletBlobAvatar::kAssetFolder + name);
        EXPECT_TRUE(svg.isValid()) << name.toStdString();
        // Taking the list and leaving an empty one behind pins each warning on the background just
        // loaded, not on the ones after it.
        for (const QString &w : std::exchange(warnings, {}))
            ADD_FAILURE() << name.toStdString() << ": " << w.toStdString();
        if (pageShotsRequested()) {
            QImage picture(240, 240, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            svg.render(&painter);
            // The painter must let go of the image before it is saved.
            painter.end();
            QDir().mkpath(qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS"));
            picture.save(qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS") + QStringLiteral("/") + name + ".png");
        }
    }
    // Nothing between the install and this line may return early, so the loop uses EXPECT and
    // ADD_FAILURE, not ASSERT. Otherwise the handler would stay in place for later tests.
    qInstallMessageHandler(previous);

    // The fog's light glow is drawn over its grey: at the glow's centre
    // (76, 26) the grey alone would be about (144, 157, 176).
    const auto fog = AvatarRasterCache::render(WalletBlobAvatar::kAssetFolder + "background_fog.svg", 120);
    ASSERT_TRUE(fog);
    const QColor centre = fog->pixelColor(76, 26);
    // The limits lie well above the bare grey: red 190 against 144, green 200 against 157. A
    // render that lost the glow fails both.
    EXPECT_GT(centre.red(), 190) << centre.name().toStdString();
    EXPECT_GT(centre.green(), 200) << centre.name().toStdString();
}

TEST_F(WalletAvatarTest, TheUsersPictureIsDecodedSmallAndAMissingOneShowsTheBackground) {
    QTemporaryDir dir;
    const QString file = dir.filePath("me.png");
    QImage large(1500, 1000, QImage::Format_RGB32);
    large.fill(Qt::red);
    ASSERT_TRUE(large.save(file));
    WalletGradient withPicture = avatarGradient("background_blue.svg");
    withPicture.picturePath = file;
    WalletBlobAvatar picture(withPicture);
    // No polling here: the picture must be shown as soon as the avatar is built.
    EXPECT_EQ(picture.shown(), WalletBlobAvatar::Shown::picture);
    // The height is the short side of this 3:2 picture. Scaled to cover 20 px it becomes 30 by 20,
    // so the width may exceed 20.
    EXPECT_LE(picture.shownImage().height(), 20) << "never a full-size decode";

    WalletGradient missing = avatarGradient("background_blue.svg");
    missing.picturePath = dir.filePath("gone.png");
    WalletBlobAvatar fallback(missing);
    ASSERT_TRUE(pollUntil([&] { return fallback.shown() == WalletBlobAvatar::Shown::raster; }));

    WalletGradient notAPicture = avatarGradient("background_blue.svg");
    notAPicture.picturePath = dir.path(); // a folder
    // This avatar is asked right after it is built, when its background may still be rendering, so
    // the test only rules out the picture.
    EXPECT_NE(WalletBlobAvatar(notAPicture).shown(), WalletBlobAvatar::Shown::picture);
}

TEST_F(WalletAvatarTest, ABackgroundThatFailsDrawsTheVectorFallbackAndIsTriedAgainLater) {
    WalletBlobAvatar unknown(avatarGradient("background_nowhere.svg"));
    ASSERT_TRUE(pollUntil([&] { return unknown.shown() == WalletBlobAvatar::Shown::vector; }));
    // A failure must not be recorded as finished, or the next avatar with this key would never try
    // again.
    EXPECT_FALSE(AvatarRasterCache::instance().done(*unknown.currentKey()));
    unknown.resize(20, 20);
    EXPECT_FALSE(unknown.grab().isNull()) << "the fallback draws nothing and does not fail";

    WalletBlobAvatar again(avatarGradient("background_nowhere.svg"));
    // Both avatars name the same background, yet each causes a render: one for the first, one for
    // this retry.
    EXPECT_EQ(AvatarRasterCache::instance().renderCount(), 2) << "a failed render is not kept";
    WalletBlobAvatar none{WalletGradient{}};
    ASSERT_TRUE(pollUntil([&] { return none.shown() == WalletBlobAvatar::Shown::vector; }));
}

} // namespace

namespace {
// The avatar stands beside the wallet's name: it grows with the text, 20 px
// at 100 % and 40 px at 200 %, drawn from a raster of its new size, and the
// user's picture too.
TEST_F(WalletAvatarTest, TheAvatarGrowsWithTheTextBesideIt) {
    KitLookAndScaleKept kept;
    QTemporaryDir dir;
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString photoPath = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(photo.save(photoPath));
    WalletGradient withPhoto = avatarGradient("background_ocean.svg");
    withPhoto.picturePath = photoPath;
    WalletBlobAvatar background(avatarGradient("background_ocean.svg"));
    WalletBlobAvatar picture(withPhoto);
    // Going to 2.0 first makes the second pass a shrink, so a 40 px raster left over from the
    // first pass would fail the 20 px check.
    for (const qreal scale : {2.0, 1.0}) {
        SCOPED_TRACE(scale);
        VeskTheme::application().setTextScale(scale);
        QCoreApplication::processEvents();
        const int side = qRound(20 * scale);
        for (WalletBlobAvatar *avatar : {&background, &picture}) {
            EXPECT_EQ(avatar->size(), QSize(side, side));
            EXPECT_EQ(avatar->sizeHint(), QSize(side, side));
        }
        background.repaint();
        ASSERT_TRUE(pollUntil([&] { return background.shown() == WalletBlobAvatar::Shown::raster; }));
        EXPECT_EQ(background.shownImage().size(), QSize(side, side)) << "a raster of the size drawn";
        EXPECT_EQ(picture.shown(), WalletBlobAvatar::Shown::picture);
        const QSize decoded = picture.shownImage().size();
        // Covering the square fits the shorter side to it: the 300 by 200 photo becomes 60 by 40
        // at 200 % and 30 by 20 at 100 %.
        EXPECT_EQ(qMin(decoded.width(), decoded.height()), side) << "decoded to cover the size drawn";
        // Drawn to its edges: the middle of each side is painted.
        QImage drawn(background.size(), QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency means that any alpha found below was painted by the
        // avatar.
        drawn.fill(Qt::transparent);
        background.render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
        // At 40 px the two points are (20, 1) and (20, 38), one pixel in from the top and bottom
        // edges. A drawing left at 20 px would miss at least one of them.
        EXPECT_GT(qAlpha(drawn.pixel(side / 2, 1)), 0);
        EXPECT_GT(qAlpha(drawn.pixel(side / 2, side - 2)), 0);
    }
}
} // namespace
