#include "ui/theme/LicenseRegistry.h"
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace {
TEST(VeskFontsTest, EveryBundledFontLoadsAndReportsItsFamily) {
    EXPECT_TRUE(VeskFonts::load().isEmpty());
    const std::pair<const char *, const char *> expected[] = {
        {VeskFonts::kInter, "Inter"},
        {VeskFonts::kIbmPlexMono, "IBM Plex Mono"},
        {VeskFonts::kVt323, "VT323"},
        {VeskFonts::kSpecialGothic, "Special Gothic"},
    };
    ASSERT_EQ(VeskFonts::ids().size(), 4);
    for (const auto &[id, family] : expected) {
        EXPECT_EQ(VeskFonts::familyOf(QLatin1String(id)), QLatin1String(family)) << id;
        // The kit spells the id; the bundled face is what gets drawn.
        QFont f{QLatin1String(id)};
        f.setPixelSize(13);
        EXPECT_EQ(QFontInfo(f).family(), QLatin1String(family)) << id;
        EXPECT_TRUE(QFontDatabase::families().contains(QLatin1String(family))) << id;
    }
}

TEST(VeskFontsTest, MediumWeightsAreBundledWhereTheKitUsesThem) {
    VeskFonts::load();
    for (const char *id : {VeskFonts::kInter, VeskFonts::kIbmPlexMono, VeskFonts::kSpecialGothic}) {
        const QFont medium = VeskFonts::font(QLatin1String(id), true);
        EXPECT_EQ(QFontInfo(medium).weight(), QFont::Medium) << id;
        EXPECT_TRUE(QFontInfo(medium).family().startsWith(VeskFonts::familyOf(QLatin1String(id)))) << id;
        EXPECT_EQ(QFontInfo(VeskFonts::font(QLatin1String(id), false)).weight(), QFont::Normal) << id;
    }
}

TEST(VeskFontsTest, LicenceTextCoversEveryFont) {
    const QString text = VeskFonts::licenseText();
    EXPECT_TRUE(text.contains("SIL Open Font License"));
    for (const char *name : {"Inter", "IBM Plex Mono", "VT323", "Special Gothic"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name;
    addFontLicense();
    addFontLicense();
    int fonts = 0;
    for (const auto &e : LicenseRegistry::entries())
        if (e.package == "fonts") {
            ++fonts;
            EXPECT_EQ(e.text(), text);
        }
    EXPECT_EQ(fonts, 1);
}
} // namespace
