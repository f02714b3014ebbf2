/*
 * Checks that the bundled pictures load and that tints are chosen and applied correctly. The
 * fixture puts the fallback theme back after each test, because the tint test replaces the
 * application-wide theme and its last look would otherwise reach the tests that follow.
 */
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"

#include <QFile>
#include <QSvgRenderer>
#include <gtest/gtest.h>
#include <memory>

namespace {
class VeskSvgTest : public ::testing::Test {
protected:
    void TearDown() override { VeskTheme::application().setData(VeskThemeData::fallback()); }
};

TEST_F(VeskSvgTest, EveryNamedPictureIsBundled) {
    for (int i = 0; i < VeskSvgAssets::kCount; ++i) {
        const auto &info = VeskSvgAssets::all()[i];
        // The enum value doubles as the index into the table, so both must keep the same order.
        EXPECT_EQ(int(info.asset), i) << info.name;
        QSvgRenderer r(VeskSvgAssets::resourcePath(info.asset));
        EXPECT_TRUE(r.isValid()) << info.name << " " << info.file;
    }
    EXPECT_TRUE(QFile::exists(":/vesk/icons/LICENSE"));
    EXPECT_EQ(VeskSvgAssets::resourcePath(VeskSvgAsset::chevronDown), ":/vesk/icons/caret-down.svg");
}

TEST_F(VeskSvgTest, IconTintFollowsTheRules) {
    const QColor blue = veskArgb(0xFF0D7FFF);
    for (const auto &b :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2}) {
        VeskTheme::application().setData(VeskThemeData::darkTheme(blue, VeskFontValues::inter, b));
        const VeskColor &c = VeskTheme::application().data().colors();
        std::unique_ptr<VeskSvgView> ok(VeskSvg::icon(VeskSvgAsset::iconSuccess));
        // The success and pending tints are fixed colours that stay the same under each look,
        // while info and search below follow the theme's colours.
        EXPECT_EQ(ok->tint().value(), veskArgb(0xFF2AB517));
        std::unique_ptr<VeskSvgView> pending(VeskSvg::icon(VeskSvgAsset::iconPending));
        EXPECT_EQ(pending->tint().value(), veskArgb(0xFFF7931E));
        std::unique_ptr<VeskSvgView> info(VeskSvg::icon(VeskSvgAsset::iconInfo));
        EXPECT_EQ(info->tint().value(), c.info);
        std::unique_ptr<VeskSvgView> search(VeskSvg::icon(VeskSvgAsset::search));
        EXPECT_EQ(search->tint().value(), c.icon);
        EXPECT_EQ(search->sizeHint(), QSize(14, 14));
    }
    VeskSvgOptions red;
    red.color = Qt::red;
    // A colour passed in the options wins over the picture's fixed tint.
    std::unique_ptr<VeskSvgView> ok(VeskSvg::icon(VeskSvgAsset::iconSuccess, red));
    EXPECT_EQ(ok->tint().value(), QColor(Qt::red));
    // Unlike icon(), which gave search a tint and a size of 14, fromAsset() sets no tint.
    std::unique_ptr<VeskSvgView> plain(VeskSvg::fromAsset(VeskSvgAsset::bell));
    EXPECT_FALSE(plain->tint().has_value());
    EXPECT_EQ(plain->sizeHint(), QSize(256, 256)); // the picture's own size
}

TEST_F(VeskSvgTest, TintKeepsCoverageAndTakesTheColour) {
    const QImage img = VeskSvg::render(VeskSvgAsset::circle, QSizeF(32, 32), QColor(Qt::red));
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor px = img.pixelColor(x, y);
            // Pixels less than half covered are skipped; the others must be pure red whatever
            // their alpha, which the mask below drops.
            if (px.alpha() < 128) continue;
            ++drawn;
            EXPECT_EQ(px.toRgb().rgb() & 0xFFFFFF, 0xFF0000u) << x << "," << y;
        }
    // Guards against a blank image, which would pass the loop without a single comparison.
    EXPECT_GT(drawn, 50);
    // The centre of a ring stays empty.
    EXPECT_EQ(img.pixelColor(16, 16).alpha(), 0);
}
} // namespace
