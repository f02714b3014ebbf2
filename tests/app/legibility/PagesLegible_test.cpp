// Every page of the home page's shell, and the dialogs its pages open, read in
// every look (light and dark), at text size 100 % and 150 % and with both
// fonts: no text cut where no design cuts it, no two controls over each other,
// no text too close in colour to what lies under it, no tiny field text
// (tests/app/legibility/LegibilityAudit.h). The real window runs against the
// stand-in daemon with a funded wallet, assets and auctions, so the pages show
// real values.
//
// The matrix, one test per palette (seven), so that ctest runs them side by
// side: every tab at 150 % (the widest texts) and 100 %, and in IBM Plex Mono
// at 150 % in one light and one dark palette; at 150 % the tabs' own tabs and
// sections, the dialogs the tabs open (bids, price alert, broadcast, manual
// bid, palette, chain settings), the pushed editors, a "More actions" menu and
// a bar menu that stays open while the text grows; the debug window at its own
// size (900 x 700) at 150 % and 100 % with its peer dialog; the main window at
// its default size (1200 x 600) and the dashboard at 1500 x 950.
//
// RIDOVUVI_PAGE_SHOTS=<folder> also writes a picture of every screen it reads
// (scripts/page-pictures).
#include "app/pages/auctionbrowser/AuctionBrowserDialogs.h"
#include "app/pages/auctionbrowser/AuctionBrowserTabPage.h"
#include "app/pages/auctionbrowser/AuctionBrowserViewModel.h"
#include "app/pages/dutchauction/DutchAuctionTabPage.h"
#include "app/pages/ridovuvi/RidovuviTabPage.h"
#include "app/providers/RidovuviProvider.h"
#include "core/interfaces/EnforcerRPC.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/clients/BitcoindConnection.h"
#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/app/legibility/LegibilityAudit.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TypeInto.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/pages/bmm/BmmControls.h"
#include "ui/pages/bmm/BmmDialogs.h"
#include "ui/pages/bmm/BmmPage.h"
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/pages/debug/ConnectPeerDialog.h"
#include "ui/pages/debug/SidechainDebugWindow.h"
#include "ui/pages/debug/SidechainPeersTab.h"
#include "ui/pages/debug/SidechainRPCMethodsTab.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/NodeMenu.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/VeskApp.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

struct Look {
    QString name;
    VeskThemeStyle style;
    VeskThemeValues brightness;
};

QList<Look> allLooks() {
    QList<Look> out;
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        if (!b.supportsDark) {
            out.append({b.id(), b.style, VeskThemeValues::light});
            continue;
        }
        out.append({b.id() + QStringLiteral("-light"), b.style, VeskThemeValues::light});
        out.append({b.id() + QStringLiteral("-dark"), b.style, VeskThemeValues::dark});
    }
    return out;
}

// What the design fixes as it is drawn, by the kind of finding and a part of
// the widget's path (or of the text).
struct Kept {
    const char *kind;
    const char *where;
    const char *reason;
};
const Kept kKept[] = {
    {"contrast", "DividerDot", "the bottom bar's \"|\" is drawn in the look's divider colour: a separator, not text"},
    {"contrast", "bmmFundingWarning", "the BMM funding warning is drawn in orange 0xFFF7931E in every look"},
    {"contrast", "saveStatus", "\"• Saved\" is drawn in green 0xFF2AB517 in every look"},
    {"contrast", "usefulGroup", "the useful options' category names are orange 0xFFF7931E on orange at 10 %"},
    {"contrast", "noticeText", "the editors' banner text is in the info colour on the info colour at 10 %"},
    {"cut", "auctionSort",
     "the sort dropdown is \"150 px wide\" and the closed button's choice is \"one line cut with an ellipsis\""},
    {"cut", "bmmMaxBid",
     "\"Max bid:\" is a field in a box of 140 px with 12 px of padding at each side: at 150 % a bid of ten "
     "digits scrolls in it as typed"},
    {"contrast", "manualBidWorth", "the manual bid's block worth is drawn in orange 0xFFF7931E in every look"},
    {"cut", "methodList",
     "\"The list column is 250 pixels wide; each method is a row in the monospaced font\": a long method name at "
     "150 % is cut with an ellipsis"},
    {"cut", "connectionStatus",
     "the bottom bar's status is \"on one line cut with an ellipsis, at most 140 wide when `compact` and 200 otherwise\""},
};

bool listed(const Kept *list, std::size_t n, const LegibilityAudit::Finding &f) {
    for (std::size_t i = 0; i < n; ++i) {
        const Kept &k = list[i];
        if (f.kind == QLatin1String(k.kind) &&
            (f.where.contains(QLatin1String(k.where)) || f.text.contains(QLatin1String(k.where))))
            return true;
    }
    return false;
}
bool kept(const LegibilityAudit::Finding &f) { return listed(kKept, std::size(kKept), f); }

// The looks by name, one test each, so that ctest can run them side by side.
const char *const kLookNames[] = {"vesk-light", "vesk-dark",       "win95",         "yssel-light",
                                  "yssel-dark", "dorvaneV2-light", "dorvaneV2-dark"};
// IBM Plex Mono is read in one light and one dark palette.
bool readInMono(const QString &look) {
    return look == QLatin1String("vesk-light") || look == QLatin1String("dorvaneV2-dark");
}

bool shown(const QWidget *w) { return w && w->isVisibleTo(w->window()); }

template <class T>
T *visibleChild(QWidget *root, const QString &name = QString()) {
    for (T *w : root->findChildren<T *>(name))
        if (shown(w)) return w;
    return nullptr;
}

template <class T>
QCoro::Task<void> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

class PagesLegibleTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        // Its stand-in mines no block by itself, so the pages' counts stay put.
        StandinDaemon &daemon = program.startDaemon();
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        daemon.post(QStringLiteral("/state/node/fund"), Json{{"sats", 150'000'000}});
        daemon.post(QStringLiteral("/state/velmora/grant"),
                    Json{{"name", "Gold Standard Reserve Token"}, {"amount", 2500}});
        daemon.post(QStringLiteral("/state/auctions/add"), Json{{"baseAsset", "btc"},
                                                                {"quoteAsset", "btc"},
                                                                {"baseAmount", 1000},
                                                                {"initialPrice", 5000},
                                                                {"finalPrice", 100},
                                                                {"startBlock", 1},
                                                                {"duration", 500}});
        program.init();
        for (const Look &l : allLooks())
            if (l.name == QLatin1String(GetParam())) look = l;
    }
    void TearDown() override {
        // A window of its own, which the program's fixture does not know.
        delete debugWindow.data();
    }

    SidechainHomePage *openHome() {
        SidechainHomePage *home = program.openHome();
        window = program.window();
        if (!home || !window) return nullptr;
        // The stand-in mines only on command: once the node reports its chain
        // synced (the bottom bar shows the block count), the height the pages
        // show stays as it is under the reading, so a count that grows wider
        // ("Upcoming 1" to "Upcoming 0", "99 blocks" to "100 blocks") is not
        // read half laid out.
        pollUntil(
            [&] {
                auto *blocks = window->findChild<QWidget *>(QStringLiteral("chainBlockCount"));
                return blocks && !blocks->isHidden();
            },
            15000);
        settle();
        return home;
    }

    // Delivers the layout requests still queued, so that a text set a moment
    // ago is read in the place its new size takes.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    void setLook(VeskFontValues font, double scale) {
        const auto settings = locator().get<ClientSettings>();
        const auto sibling = locator().get<DorvaneClientSettings>();
        awaitTask(settings->store()->setString(QStringLiteral("font"), toName(font)));
        awaitTask(settings->store()->setString(QStringLiteral("font_scale"), QString::number(scale)));
        awaitTask(sibling->store()->setString(QStringLiteral("dorvane_settings"),
                                              QStringLiteral(R"({"themeStyle":"%1"})").arg(toName(look.style))));
        auto &state = VeskApp::of(window->findChild<QWidget *>(QStringLiteral("sidechainAppContent")));
        awaitTask(state.loadTheme(look.brightness));
    }

    // Lets layouts and deferred sizing settle, then reads the window (or
    // another top-level window of the program).
    void read(const QString &what, qreal scale, QWidget *target = nullptr) {
        if (!target) target = window;
        const QString screen = look.name + QLatin1Char(' ') + what;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        runQueuedEvents();
        settle();
        ++screens;
        QSet<QString> seen;
        for (const auto &f : LegibilityAudit(scale).check(target))
            if (!kept(f)) seen.insert(f.line());
        if (!seen.isEmpty()) {
            // A page that just took new values may still be laying out: what
            // does not read a moment later too is a fault.
            runEventLoopFor(200);
            settle();
            QSet<QString> again;
            for (const auto &f : LegibilityAudit(scale).check(target))
                if (!kept(f)) again.insert(f.line());
            seen &= again;
        }
        for (const QString &key : seen)
            if (!findings.contains(key)) findings.insert(key, screen);
        const QString dir = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            target->grab().save(dir + QLatin1Char('/') + QString(screen).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                ".png");
        }
    }

    static bool awaitLayer(QWidget *w, VeskOverlayHost::Layer kind) {
        VeskOverlayHost *host = VeskOverlayHost::of(w);
        return pollUntil([&] { return !host->layers(kind).isEmpty(); }, 5000);
    }
    static void closeLayers(QWidget *w, VeskOverlayHost::Layer kind) {
        VeskOverlayHost *host = VeskOverlayHost::of(w);
        for (QWidget *l : host->layers(kind)) delete l;
        pollUntil([&] { return host->layers(kind).isEmpty(); }, 5000);
    }

    // Opens a dialog with `open`, reads it and closes it again.
    void readDialog(const QString &what, qreal scale, const std::function<void()> &open, QWidget *target = nullptr) {
        if (!target) target = window;
        open();
        if (!awaitLayer(target, VeskOverlayHost::Layer::dialog)) {
            ADD_FAILURE() << qPrintable(what) << ": no dialog opened";
            return;
        }
        read(what, scale, target);
        closeLayers(target, VeskOverlayHost::Layer::dialog);
    }

    template <class Page>
    Page *showTab(const QString &route) {
        TabRouter *tabs = home->tabRouter();
        tabs->setActiveIndex(tabs->indexOf(route));
        Page *page = nullptr;
        pollUntil([&] { return (page = visibleChild<Page>(window)) != nullptr; }, 5000);
        return page;
    }

    void readTabs(VeskFontValues font, double scale) {
        setLook(font, scale);
        TabRouter *tabs = home->tabRouter();
        for (int i = 0; i < tabs->tabRoutes().size(); ++i) {
            tabs->setActiveIndex(i);
            read(QStringLiteral("%1 %2 %3").arg(toName(font)).arg(int(scale * 100)).arg(tabs->tabRoutes()[i]), scale);
        }
    }

    // The views behind a tab's own tabs and sections.
    void readInnerViews() {
        showTab<RidovuviTabPage>(QStringLiteral("RidovuviTabRoute"));
        auto *inner = window->findChild<InlineTabBar *>(QStringLiteral("ridovuviTabs"));
        ASSERT_TRUE(inner);
        for (int i = 1; i < 5; ++i) {
            inner->setIndex(i);
            read(QStringLiteral("inter 150 RidovuviTabRoute-%1").arg(i), 1.5);
        }
        inner->setIndex(0);

        showTab<SidechainSettingsPage>(QStringLiteral("SidechainSettingsRoute"));
        for (int i = 1; i < SidechainSettingsPage::sectionCount; ++i) {
            SidechainSettingsPage::setSection(i);
            read(QStringLiteral("inter 150 SidechainSettingsRoute-%1").arg(i), 1.5);
        }
        SidechainSettingsPage::setSection(0);
    }

    // The dialogs the tabs open, and the states of a tab that come and go.
    void readDialogs() {
        auto *browser = showTab<AuctionBrowserTabPage>(QStringLiteral("AuctionBrowserTabRoute"));
        ASSERT_TRUE(browser);
        const auto provider = locator().get<RidovuviProvider>();
        ASSERT_TRUE(pollUntil([&] { return !provider->auctions().empty(); }, 5000));
        const DutchAuctionEntry auction = provider->auctions().front();
        QPointer<AuctionBrowserViewModel> browserModel(&browser->model());
        browserModel->select(auction.id);
        read(QStringLiteral("inter 150 AuctionBrowser-panel"), 1.5);
        readDialog(QStringLiteral("inter 150 AuctionBrowser-bid"), 1.5,
                   [&] { detach(auction_browser_dialogs::bid(browser, browserModel, auction), "PagesLegible.bid"); });
        readDialog(QStringLiteral("inter 150 AuctionBrowser-alert"), 1.5, [&] {
            detach(auction_browser_dialogs::priceAlert(browser, browserModel, auction), "PagesLegible.alert");
        });
        browserModel->select(std::nullopt);

        auto *dutch = showTab<DutchAuctionTabPage>(QStringLiteral("DutchAuctionTabRoute"));
        ASSERT_TRUE(dutch);
        readDialog(QStringLiteral("inter 150 DutchAuction-bid"), 1.5, [&] { dutch->openBidDialog(auction); });

        auto *explorer = showTab<ExplorerBroadcastButton>(QStringLiteral("ExplorerRoute"));
        ASSERT_TRUE(explorer);
        readDialog(QStringLiteral("inter 150 Explorer-broadcast"), 1.5,
                   [&] { detach(explorer->openDialog(), "PagesLegible.broadcast"); });

        auto *bmm = showTab<BmmPage>(QStringLiteral("BmmRoute"));
        ASSERT_TRUE(bmm);
        readDialog(QStringLiteral("inter 150 Bmm-manual-bid"), 1.5,
                   [&] { detach(discard(bmm_dialogs::manualBid(bmm, 188, 5000)), "PagesLegible.manualBid"); });
        VeskTextField *maxBid = bmm->controls()->maxBid();
        const QString typed = maxBid->text();
        typeInto(maxBid, QStringLiteral("0"));
        read(QStringLiteral("inter 150 BmmRoute-max-bid-error"), 1.5);
        typeInto(maxBid, typed.isEmpty() ? QStringLiteral("0.0002") : typed);

        readDialog(QStringLiteral("inter 150 CommandPalette"), 1.5, [] { SidechainHomePage::openPalette(); });
    }

    // The debug window at its own size: each tab, the peer dialog (also with
    // its error line) and a chosen RPC method.
    void readDebugWindow(double scale) {
        if (!debugWindow) {
            detach(NodeMenu::openDebugWindow(), "PagesLegible.debugWindow");
            SidechainDebugWindow *content = nullptr;
            ASSERT_TRUE(pollUntil(
                [&] {
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (w != window && (content = w->findChild<SidechainDebugWindow *>())) debugWindow = w;
                    return debugWindow != nullptr;
                },
                10000));
            debugWindow->resize(900, 700);
        }
        auto *content = debugWindow->findChild<SidechainDebugWindow *>();
        const QString size = QStringLiteral("inter %1 DebugWindow-").arg(int(scale * 100));
        for (int i = 0; i < SidechainDebugWindow::kTabs.size(); ++i) {
            content->select(i);
            if (i == 0)
                pollUntil(
                    [&] {
                        return visibleChild<VeskTextView>(debugWindow, QStringLiteral("infoValue:Best Block Hash")) !=
                               nullptr;
                    },
                    5000);
            if (i == 3)
                pollUntil(
                    [&] {
                        return content->tab<SidechainPeersTab>() && shown(content->tab<SidechainPeersTab>()->count());
                    },
                    5000);
            if (i == 4) content->tab<SidechainRPCMethodsTab>()->selectMethod(QStringLiteral("get_block"));
            read(size + SidechainDebugWindow::kTabs[i], scale, debugWindow);
            if (i == 3 && scale > 1) {
                // The peer dialog, then with its error line.
                content->tab<SidechainPeersTab>()->connectButton()->click();
                ConnectPeerDialog *dialog = nullptr;
                ASSERT_TRUE(pollUntil(
                    [&] { return (dialog = visibleChild<ConnectPeerDialog>(debugWindow)) != nullptr; }, 5000));
                read(size + QStringLiteral("connect-peer"), scale, debugWindow);
                dialog->connectButton()->click();
                ASSERT_TRUE(pollUntil(
                    [&] { return dialog->address()->errorLine() && shown(dialog->address()->errorLine()); }, 5000));
                read(size + QStringLiteral("connect-peer-error"), scale, debugWindow);
                closeLayers(debugWindow, VeskOverlayHost::Layer::dialog);
            }
        }
        content->select(0);
    }

    // A "More actions" menu opened while its button's tooltip shows: the
    // menu takes the place, the tooltip goes.
    void readMoreActions() {
        home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("ParentChainRoute")));
        QCoreApplication::processEvents();
        VeskRowMenuButton *more = visibleChild<VeskRowMenuButton>(window);
        ASSERT_TRUE(more);
        for (VeskTooltip *t : more->findChildren<VeskTooltip *>()) t->hoverEnter();
        ASSERT_TRUE(pollUntil(
            [&] {
                for (VeskTooltip *t : more->findChildren<VeskTooltip *>())
                    if (t->isShown()) return true;
                return false;
            },
            3000));
        more->open();
        ASSERT_TRUE(awaitLayer(window, VeskOverlayHost::Layer::menu));
        read(QStringLiteral("inter 150 ParentChainRoute-more-actions"), 1.5);
        closeLayers(window, VeskOverlayHost::Layer::menu);
    }

    // A menu of the bar opened at 100 % stays open while the text grows.
    void readMenuAcrossTextSizes() {
        setLook(VeskFontValues::inter, 1.0);
        auto *bar = window->findChild<VeskMenuBar *>();
        ASSERT_TRUE(bar && !bar->buttons().isEmpty());
        MenuButton *menu = bar->buttons().first();
        menu->open();
        ASSERT_TRUE(awaitLayer(window, VeskOverlayHost::Layer::menu));
        setLook(VeskFontValues::inter, 1.5);
        read(QStringLiteral("inter 100-to-150 menu-") + menu->node().label, 1.5);
        menu->close();
        closeLayers(window, VeskOverlayHost::Layer::menu);
    }

    void readPushedPages() {
        const auto router = locator().get<AppRouter>();
        const QList<std::pair<QString, std::function<void()>>> pages = {
            {QStringLiteral("BitcoinConfEditor"), [this] { home->openBitcoinConf(); }},
            {QStringLiteral("EnforcerConfEditor"), [this] { home->openEnforcerConf(); }},
            {QStringLiteral("SidechainConfEditor"), [this] { home->openSidechainConf(); }},
        };
        for (const auto &[name, open] : pages) {
            open();
            ASSERT_TRUE(pollUntil([&] { return router->topPage() != home; }, 5000)) << qPrintable(name);
            read(QStringLiteral("inter 150 ") + name, 1.5);
            router->pop();
            pollUntil([&] { return router->topPage() == home; }, 5000);
        }
    }

    void readChainSettings() {
        const QList<std::pair<QString, std::shared_ptr<RPCConnection>>> dialogs = {
            {QStringLiteral("ChainSettings-bitcoind"), locator().maybeGet<BitcoindConnection>()},
            {QStringLiteral("ChainSettings-enforcer"), locator().maybeGet<EnforcerRPC>()},
            {QStringLiteral("ChainSettings-sidechain"), locator().maybeGet<SidechainRPC>()},
        };
        for (const auto &[name, connection] : dialogs) {
            if (!connection) continue;
            readDialog(QStringLiteral("inter 150 ") + name, 1.5, [&, c = connection] {
                detach(ChainSettingsModal::show(
                           home, c, [] {}, false),
                       "PagesLegible.dialog");
            });
        }
    }

    void report() {
        std::printf("%d screens read\n", screens);
        for (auto it = findings.cbegin(); it != findings.cend(); ++it)
            ADD_FAILURE() << qPrintable(it.value()) << ": " << qPrintable(it.key());
    }

    StartedProgram program;
    Look look;
    QWidget *window = nullptr;
    SidechainHomePage *home = nullptr;
    QPointer<QWidget> debugWindow;
    QMap<QString, QString> findings; // finding -> the first screen it was seen on
    int screens = 0;
};

TEST(PagesLegibleLooks, EveryLookIsRead) {
    QStringList names;
    for (const Look &l : allLooks()) names.append(l.name);
    QStringList read;
    for (const char *n : kLookNames) read.append(QLatin1String(n));
    EXPECT_EQ(read, names);
}

// Every tab at 150 % and 100 % (and in IBM Plex Mono), the tabs' own views,
// dialogs, pushed pages and the debug window at 150 %, in the window's
// default size; the dashboard also at 1500 x 950.
TEST_P(PagesLegibleTest, EveryPageAndDialog) {
    ASSERT_FALSE(look.name.isEmpty()) << GetParam();
    // The pointer rests outside the window from the start: a menu of the bar
    // opens under it.
    QCursor::setPos(-5000, -5000);
    home = openHome();
    ASSERT_TRUE(home);
    window->resize(1200, 600);
    closeLayers(window, VeskOverlayHost::Layer::menu);
    QElapsedTimer clock;
    clock.start();

    readTabs(VeskFontValues::inter, 1.5);
    readInnerViews();
    readDialogs();
    readPushedPages();
    readChainSettings();
    readMoreActions();
    readDebugWindow(1.5);
    readTabs(VeskFontValues::inter, 1.0);
    readDebugWindow(1.0);
    readMenuAcrossTextSizes();
    if (readInMono(look.name)) readTabs(VeskFontValues::ibmMono, 1.5);

    // The dashboard fills a larger window.
    setLook(VeskFontValues::inter, 1.0);
    window->resize(1500, 950);
    home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("SidechainHomepageRoute")));
    read(QStringLiteral("inter 100 1500x950 SidechainHomepageRoute"), 1.0);
    std::printf("%s read in %lld ms\n", GetParam(), clock.elapsed());
    report();
}

INSTANTIATE_TEST_SUITE_P(Looks, PagesLegibleTest, ::testing::ValuesIn(kLookNames),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
