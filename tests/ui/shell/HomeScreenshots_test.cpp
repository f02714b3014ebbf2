// The home page's frame written headless in every look and palette, as the
// kit gallery writes its own, for a person to look at; the shots must differ
// between looks (a look that does not reach the frame shows as a repeat).
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/gallery/GalleryWindow.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/SideNav.h"
#include "ui/shell/nav/TopNav.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(HomeScreenshotsTest, OnePerLookAndTheyDiffer) {
    const QString dir = buildPath(QStringLiteral("screenshots/home"));
    ASSERT_TRUE(QDir().mkpath(dir));
    CapturedLog log;
    locator().reset();
    locator().registerSingleton<Logger>(log.logger());
    KitTestLook restore(VeskThemeStyle::vesk);
    SideNav::install();
    const QStringList tabs = {"RidovuviTabRoute", "RidovuviMessagingRoute", "DutchAuctionTabRoute",
                              "AmmTabRoute",      "AssetExplorerTabRoute",  "AuctionBrowserTabRoute"};
    const QStringList labels = {"Ridovuvi", "Messaging", "Dutch Auction", "AMM", "Explorer", "Auctions"};
    RootRouter root{{}};
    QSet<QByteArray> seen;
    const auto looks = GalleryWindow::looks();
    for (const auto &look : looks) {
        GalleryWindow::apply(look);
        auto page = std::make_unique<SidechainHomePage>(RouteValue("SidechainHomeRoute"), root,
                                                        shellTabRouteConfig(tabs), shellTabOrder(tabs), labels);
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->resize(1280, 720);
        page->show();
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        ASSERT_TRUE(shot.save(dir + QLatin1Char('/') + look.name + QStringLiteral(".png")));
        seen.insert(QByteArray(reinterpret_cast<const char *>(shot.constBits()), int(shot.sizeInBytes())));
        // The bar of a compact window, on the settings tab.
        page->tabRouter()->setActiveIndex(page->tabRouter()->indexOf("SidechainSettingsRoute"));
        page->resize(1000, 600);
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->grab().save(dir + QLatin1Char('/') + look.name + QStringLiteral("-settings-compact.png")));
    }
    EXPECT_EQ(seen.size(), looks.size());
    SettingsNavigation::setFactory({});
    locator().reset();
}

} // namespace
