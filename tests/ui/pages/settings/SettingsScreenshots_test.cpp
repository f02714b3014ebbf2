// The settings tab written headless in every look and palette, as the kit
// gallery writes its own, for a person to look at; the shots must differ
// between looks (a look that does not reach the page shows as a repeat).
#include "tests/support/ProjectPaths.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/gallery/GalleryWindow.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/shell/nav/SideNav.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SettingsScreenshotsTest, OnePerLookAndTheyDiffer) {
    const QString dir = buildPath(QStringLiteral("screenshots/settings"));
    ASSERT_TRUE(QDir().mkpath(dir));
    KitTestLook restore(VeskThemeStyle::vesk);
    SideNav::install();
    QSet<QByteArray> seen;
    const auto looks = GalleryWindow::looks();
    for (const auto &look : looks) {
        GalleryWindow::apply(look);
        SidechainSettingsPage::setSection(1);
        auto page = std::make_unique<SidechainSettingsPage>();
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1200, 600);
        page->show();
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        ASSERT_TRUE(shot.save(dir + QLatin1Char('/') + look.name + QStringLiteral(".png")));
        seen.insert(QByteArray(reinterpret_cast<const char *>(shot.constBits()), int(shot.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), looks.size());
    SettingsNavigation::setFactory({});
}

} // namespace
