// The home page on screen (six module tabs, 1280 × 720): switching between
// two tabs already built, and switching the look, each laid out and painted
// (the posted events delivered); one frame at 60 Hz is 16.7 ms. The first
// paint counts from building the page to its first frame.
#include "core/utils/ServiceLocator.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/SideNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QStringList kBenchTabs = {"RidovuviTabRoute", "RidovuviMessagingRoute", "DutchAuctionTabRoute",
                                "AmmTabRoute",      "AssetExplorerTabRoute",  "AuctionBrowserTabRoute"};

class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

std::unique_ptr<SidechainHomePage> showHome(RootRouter &root) {
    auto page = std::make_unique<SidechainHomePage>(RouteValue("SidechainHomeRoute"), root,
                                                    shellTabRouteConfig(kBenchTabs), shellTabOrder(kBenchTabs));
    page->resize(1280, 720);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void BM_HomeTabSwitch(benchmark::State &state) {
    RootRouter root{{}};
    auto page = showHome(root);
    TabRouter *tabs = page->tabRouter();
    const int settings = tabs->indexOf("SidechainSettingsRoute");
    tabs->setActiveIndex(settings);
    settle();
    bool home = true;
    for (auto _ : state) {
        tabs->setActiveIndex(home ? tabs->homeIndex() : settings);
        home = !home;
        settle();
    }
}
BENCHMARK(BM_HomeTabSwitch)->Unit(benchmark::kMillisecond);

void BM_HomeLookSwitch(benchmark::State &state) {
    RootRouter root{{}};
    auto page = showHome(root);
    std::vector<VeskThemeData> looks;
    const QColor blue(0x0D, 0x7F, 0xFF);
    for (const auto &b : veskThemeBundles()) {
        looks.push_back(VeskThemeData::lightTheme(blue, VeskFontValues::inter, b.style));
        looks.push_back(VeskThemeData::darkTheme(blue, VeskFontValues::inter, b.style));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        VeskTheme::application().setData(looks[next++ % looks.size()]);
        settle();
    }
}
BENCHMARK(BM_HomeLookSwitch)->Unit(benchmark::kMillisecond);

void BM_HomeFirstPaint(benchmark::State &state) {
    RootRouter root{{}};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto page = std::make_unique<SidechainHomePage>(RouteValue("SidechainHomeRoute"), root,
                                                        shellTabRouteConfig(kBenchTabs), shellTabOrder(kBenchTabs));
        FirstPaint painted;
        page->installEventFilter(&painted);
        page->resize(1280, 720);
        page->show();
        while (!painted.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        page->removeEventFilter(&painted);
    }
}
BENCHMARK(BM_HomeFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SideNav::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    locator().reset();
    return 0;
}
