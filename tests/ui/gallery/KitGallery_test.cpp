#include "tests/support/ProjectPaths.h"
#include "tests/support/TimeScale.h"
#include "ui/theme/VeskThemeBundle.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
TEST(KitGalleryTest, WritesOnePicturePerLookAndPaletteAndEachDiffers) {
    QTemporaryDir out;
    QProcess gallery;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    gallery.setProcessEnvironment(env);
    gallery.start(buildPath(QStringLiteral("bin/vesk_gallery")),
                  QStringList{QStringLiteral("--screenshots"), out.path()});
    // The gallery renders every look in full: on a busy machine or a sanitizer
    // build that takes minutes. The limit only keeps a hung gallery below
    // CTest's own limit for the test (300 s, four times that with sanitizers).
    const bool finished = gallery.waitForFinished(scaledMs(240'000));
    if (!finished) gallery.kill();
    ASSERT_TRUE(finished) << gallery.readAllStandardError().toStdString();
    ASSERT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();

    // Three looks with light and dark, Windows 95 with its one palette.
    struct Look {
        const char *file;
        VeskThemeStyle style;
        bool light;
    };
    const Look looks[] = {
        {"vesk-light", VeskThemeStyle::vesk, true},
        {"vesk-dark", VeskThemeStyle::vesk, false},
        {"win95", VeskThemeStyle::win95, true},
        {"yssel-light", VeskThemeStyle::yssel, true},
        {"yssel-dark", VeskThemeStyle::yssel, false},
        {"dorvaneV2-light", VeskThemeStyle::dorvaneV2, true},
        {"dorvaneV2-dark", VeskThemeStyle::dorvaneV2, false},
    };
    EXPECT_EQ(QDir(out.path()).entryList(QStringList{"*.png"}).size(), 7);
    std::vector<QImage> images;
    for (const Look &l : looks) {
        QImage img(out.filePath(QLatin1String(l.file) + ".png"));
        ASSERT_FALSE(img.isNull()) << l.file;
        EXPECT_GE(img.width(), 1000) << l.file;
        EXPECT_GE(img.height(), 600) << l.file;
        // The window is painted in the look's page background.
        const auto palette = veskBundleFor(l.style).palette(QColor(0xF7, 0x93, 0x1E), l.light);
        EXPECT_EQ(img.pixelColor(3, 3).rgb(), palette->background.rgb()) << l.file;
        // The overlay shows in the shot: a toast's card in the top-right corner.
        EXPECT_EQ(img.pixelColor(img.width() - 16 - 160, 16 + 8).rgb(), palette->popover.rgb()) << l.file;
        images.push_back(img.convertToFormat(QImage::Format_RGB32));

        // And one shot per look with an in-window dialog over a dimmed window.
        QImage dialog(out.filePath(QLatin1String("dialog/") + QLatin1String(l.file) + ".png"));
        ASSERT_FALSE(dialog.isNull()) << l.file;
        const QColor corner = dialog.pixelColor(3, 3);
        EXPECT_LT(corner.lightness(), palette->background.lightness()) << l.file;
        int brightest = 0;
        for (int dy = -20; dy <= 20; ++dy)
            for (int dx = -20; dx <= 20; ++dx)
                brightest =
                    qMax(brightest, dialog.pixelColor(dialog.width() / 2 + dx, dialog.height() / 2 + dy).lightness());
        EXPECT_GT(brightest, corner.lightness()) << l.file << ": the dialog panel is not dimmed";
    }
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_FALSE(images[i] == images[j]) << looks[i].file << " and " << looks[j].file;
}
} // namespace
