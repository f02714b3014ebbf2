// The home page on screen (six module tabs, 1280 × 720): switching between
// two tabs already built, laid out and painted (the posted events
// delivered); one frame at 60 Hz is 16.7 ms. The first paint counts from
// building the page to its first frame. The look's switch is timed as a
// person makes it, in the started program: journey_bench.
#include "bench/WidgetBenchMain.h"
#include "core/utils/ServiceLocator.h"
#include "ui/routing/RootRouter.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/SideNav.h"
#include "ui/theme/VeskTheme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QStringList kBenchTabs = {"RidovuviTabRoute", "RidovuviMessagingRoute", "DutchAuctionTabRoute",
                                "AmmTabRoute",      "AssetExplorerTabRoute",  "AuctionBrowserTabRoute"};

// The first paint of the page or of anything in it: an opaque part over the
// page is painted without the page.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget *page) : page_(page) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            (o == page_ || page_->isAncestorOf(static_cast<QWidget *>(o))))
            painted = true;
        return false;
    }

private:
    QWidget *page_;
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

void BM_HomeFirstPaint(benchmark::State &state) {
    RootRouter root{{}};
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto page = std::make_unique<SidechainHomePage>(RouteValue("SidechainHomeRoute"), root,
                                                        shellTabRouteConfig(kBenchTabs), shellTabOrder(kBenchTabs));
        FirstPaint painted(page.get());
        page->resize(1280, 720);
        page->show();
        while (!painted.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_HomeFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
    return runWidgetBenchmarks(
        argc, argv, [] { SideNav::install(); }, [] { locator().reset(); });
}
