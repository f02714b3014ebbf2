#include "ui/theme/LicenseRegistry.h"
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <cstdlib>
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

// Fonts are registered per look, not all at start: whatever a look names is
// the bundled face as soon as a holder takes the look. Each family is checked
// as the first look naming it is set.
TEST(VeskFontsTest, EveryLookDrawsItsOwnBundledFamiliesOnceSet) {
    VeskTheme holder(VeskThemeData::fallback());
    for (const VeskThemeBundle &bundle : veskThemeBundles()) {
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono}) {
            const VeskThemeData look = VeskThemeData::darkTheme(QColor(0xF7, 0x93, 0x1E), font, bundle.style);
            holder.setData(look);
            for (const QString &id : {look.fontFamily(false), look.fontFamily(true), look.defaultFontFamily()}) {
                QFont f{id};
                f.setPixelSize(13);
                ASSERT_FALSE(VeskFonts::familyOf(id).isEmpty()) << id.toStdString();
                EXPECT_EQ(QFontInfo(f).family(), VeskFonts::familyOf(id)) << id.toStdString();
            }
        }
    }
}

// The start-up registers the first look's families on a thread of their own
// while it waits for the daemon. Whatever asks for one of them next, before or
// after that thread ends, gets the bundled face.
TEST(VeskFontsTest, FamiliesLoadingOnTheirOwnThreadAreTheBundledFacesWhenFirstAskedFor) {
    const QStringList ids{QLatin1String(VeskFonts::kIbmPlexMono), QLatin1String(VeskFonts::kSpecialGothic)};
    VeskFonts::startLoading(ids);
    // Asked at once, while the thread may still run: a plain QFont of the id
    // resolves only through what the kit learnt from the registration.
    EXPECT_EQ(VeskFonts::familyOf(ids[0]), QLatin1String("IBM Plex Mono"));
    QFont gothic{ids[1]};
    gothic.setPixelSize(13);
    EXPECT_EQ(QFontInfo(gothic).family(), QLatin1String("Special Gothic"));
    const QFont medium = VeskFonts::font(ids[1], true);
    EXPECT_EQ(QFontInfo(medium).weight(), QFont::Medium);
    // Starting again once they are in is nothing new.
    VeskFonts::startLoading(ids);
    EXPECT_EQ(VeskFonts::familyOf(ids[1]), QLatin1String("Special Gothic"));
    EXPECT_TRUE(VeskFonts::load().isEmpty());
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

// The ink a text leaves: the summed difference of every pixel from the fill.
double ink(const QFont &font, const QColor &fg, const QColor &bg) {
    QImage img(420, 40, QImage::Format_RGB32);
    img.fill(bg);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(fg);
    p.drawText(QPointF(4, 28), QStringLiteral("Velmora 0.0421,0000 BTC Amount Fee"));
    p.end();
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) sum += std::abs(qGray(img.pixel(x, y)) - qGray(bg.rgb())) / 255.0;
    return sum;
}

TEST(VeskFontsTest, EveryFamilyDrawsAsHeavyOnDarkAsOnLightAndMediumHeavierThanRegular) {
    VeskFonts::load();
    for (const char *id : {VeskFonts::kInter, VeskFonts::kIbmPlexMono, VeskFonts::kSpecialGothic}) {
        double regular[2], medium[2];
        for (int dark = 0; dark < 2; ++dark) {
            const QColor fg = dark ? QColor(0xFA, 0xFA, 0xFA) : QColor(0x09, 0x09, 0x0B);
            const QColor bg = dark ? QColor(0x09, 0x09, 0x0B) : QColor(0xFF, 0xFF, 0xFF);
            QFont r = VeskFonts::font(QLatin1String(id), false), m = VeskFonts::font(QLatin1String(id), true);
            r.setPixelSize(13);
            m.setPixelSize(13);
            regular[dark] = ink(r, fg, bg);
            medium[dark] = ink(m, fg, bg);
            EXPECT_GT(medium[dark], regular[dark] * 1.05) << id << (dark ? " dark" : " light");
        }
        EXPECT_NEAR(regular[1] / regular[0], 1.0, 0.15) << id;
        EXPECT_NEAR(medium[1] / medium[0], 1.0, 0.15) << id;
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
