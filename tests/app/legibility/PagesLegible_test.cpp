// Every page of the home page's shell, the dialogs its pages and the journeys
// open, and the sub-windows, read in every look (light and dark), at text
// size 100 % and the largest (200 %), with both fonts, in the window's own
// size (1200 x 600): no text cut where its whole text cannot be reached, no
// control past the window, no two controls over each other, no text under
// 4.5:1 against what lies under it, no check box, switch, toggle or status
// mark under 3:1, no table cell under its own scroll bar, no tiny field text,
// and every small icon growing with the text
// (tests/app/legibility/LegibilityAudit.h). The real window runs against the
// stand-in daemon with a funded wallet, assets and auctions, more of them
// than the tables show at once, so the pages show real values.
//
// One test per look and text (font and size), so that ctest runs them side by
// side. Each reads every tab, the tabs' own tabs and sections, the dialogs
// the tabs open (bids, price alert, broadcast, manual bid, palette, Daemon
// Status, chain settings with a reset to block run and the reset page), the
// pushed editors, a "More actions" menu, and the debug and log windows at
// their own size (900 x 700). At the larger sizes the tabs, their own tabs and
// sections, the auction browser's and the Explorer's block panels and the
// debug window's tabs are also read at 100 % first, to see that their icons,
// check boxes and status dots grew with the text. Inter at 150 % reads the tabs and their views in
// between; at 100 % the dashboard is also read at 1500 x 950, and at the
// larger sizes a menu of the bar opened at 100 % stays open while the text
// grows.
//
// Every screen is read as it opens and then at each position of each of its
// scroll views, a view's height (or width) at a time: the home page's and
// BMM's lower cards, a dialog's last rows, an editor's options below the fold.
// Those positions read only what the view holds; the rest of the window is
// as it was.
//
// RIDOVUVI_PAGE_SHOTS=<folder> also writes a picture of every screen it reads
// (scripts/page-pictures), the scrolled ones named "... scrolled <view> at
// <x>,<y>".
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
#include "ui/frame/nav/BalanceDisplay.h"
#include "ui/pages/bmm/BmmControls.h"
#include "ui/pages/bmm/BmmDialogs.h"
#include "ui/pages/bmm/BmmPage.h"
#include "ui/pages/chainexplorer/ChainExplorerTab.h"
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainexplorer/ExplorerDetail.h"
#include "ui/pages/chainexplorer/ExplorerPage.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/pages/debug/ConnectPeerDialog.h"
#include "ui/pages/debug/SidechainDebugWindow.h"
#include "ui/pages/debug/SidechainPeersTab.h"
#include "ui/pages/debug/SidechainRPCMethodsTab.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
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
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/ProgressBar.h"
#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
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

// The looks by name, and the texts each look is read in: one test each, so
// that ctest runs them side by side.
const char *const kLookNames[] = {"vesk-light", "vesk-dark",       "win95",         "yssel-light",
                                  "yssel-dark", "dorvaneV2-light", "dorvaneV2-dark"};
struct Text {
    const char *name;
    VeskFontValues font;
    double scale;
};
const Text kTexts[] = {
    {"inter_100", VeskFontValues::inter, 1.0},     {"inter_150", VeskFontValues::inter, 1.5},
    {"inter_200", VeskFontValues::inter, 2.0},     {"ibmMono_100", VeskFontValues::ibmMono, 1.0},
    {"ibmMono_200", VeskFontValues::ibmMono, 2.0},
};

void PrintTo(const Text &t, std::ostream *os) { *os << t.name; }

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

class PagesLegibleTest : public ::testing::TestWithParam<std::tuple<const char *, Text>> {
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
        // Tables of more rows than they show, so that their scroll bars come
        // up beside the rows and the last column.
        daemon.post(
            QStringLiteral("/state/velmora/register"),
            Json{{"prefix", "Treasury Reserve Note "},
                 {"count", 9},
                 {"details", {{"commitment", "9f2c"}, {"encryption_pubkey", "02ab"}, {"signing_pubkey", "03cd"}}}});
        daemon.post(QStringLiteral("/state/auctions/fill"), Json{{"count", 9}});
        // A deposit in a mined block: the tables of recent transactions show
        // a confirmed row with its status.
        daemon.post(QStringLiteral("/state/node/deposit"), Json{{"sats", 250'000}});
        daemon.post(QStringLiteral("/state/sync/mine"), Json{{"count", 1}});
        program.init();
        for (const Look &l : allLooks())
            if (l.name == QLatin1String(std::get<0>(GetParam()))) look = l;
        text = std::get<1>(GetParam());
        scale = text.scale;
        tag = QStringLiteral("%1 %2 ").arg(toName(text.font)).arg(qRound(scale * 100));
    }
    void TearDown() override {
        // Windows of their own, which the program's fixture does not know.
        delete debugWindow.data();
        delete logsWindow.data();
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

    // Lets the events a view just shown queued run and its layout settle.
    static void settleView() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        runQueuedEvents();
        settle();
    }

    // Delivers the layout requests still queued, so that a text set a moment
    // ago is read in the place its new size takes.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    void setLook(VeskFontValues font, double size) {
        const auto settings = locator().get<ClientSettings>();
        const auto sibling = locator().get<DorvaneClientSettings>();
        awaitTask(settings->store()->setString(QStringLiteral("font"), toName(font)));
        awaitTask(settings->store()->setString(QStringLiteral("font_scale"), QString::number(size)));
        awaitTask(sibling->store()->setString(QStringLiteral("dorvane_settings"),
                                              QStringLiteral(R"({"themeStyle":"%1"})").arg(toName(look.style))));
        auto &state = VeskApp::of(window->findChild<QWidget *>(QStringLiteral("sidechainAppContent")));
        awaitTask(state.loadTheme(look.brightness));
    }

    QList<LegibilityAudit::Finding> audit(QWidget *target, qreal size, QWidget *part = nullptr) const {
        LegibilityAudit audit(size);
        audit.setStatusesWholeInView(true);
        return audit.check(target, part);
    }

    // Lets layouts and deferred sizing settle, then reads the window (or
    // another top-level window of the program). Each scroll view is then
    // stepped through its whole range, so that what lies below the fold (a
    // card further down a page, a dialog's last rows) is read as a person who
    // scrolls to it sees it.
    void read(const QString &what, QWidget *target = nullptr, std::optional<qreal> size = std::nullopt) {
        if (!target) target = window;
        const qreal at = size.value_or(scale);
        const QString screen = look.name + QLatin1Char(' ') + tag + what;
        readShown(screen, target, at);
        scrolled += LegibilityAudit::scrollThrough(target, [&](QWidget *view, const QString &position) {
            readShown(screen + QStringLiteral(" scrolled ") + position, target, at, view);
        });
        settleView();
    }

    // Reads what the window shows now (only `part` of it, when the rest was
    // read before).
    void readShown(const QString &screen, QWidget *target, qreal at, QWidget *part = nullptr) {
        settleView();
        ++screens;
        QSet<QString> seen;
        for (const auto &f : audit(target, at, part)) seen.insert(f.line());
        if (!seen.isEmpty()) {
            // A page that just took new values may still be laying out: what
            // does not read a moment later too is a fault.
            runEventLoopFor(200);
            settle();
            QSet<QString> again;
            for (const auto &f : audit(target, at, part)) again.insert(f.line());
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
    void readDialog(const QString &what, const std::function<void()> &open, QWidget *target = nullptr) {
        if (!target) target = window;
        open();
        if (!awaitLayer(target, VeskOverlayHost::Layer::dialog)) {
            ADD_FAILURE() << qPrintable(what) << ": no dialog opened";
            return;
        }
        read(what, target);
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

    // Reads each view that `show` puts up in turn in the window (or another
    // top-level window of the program) and, at a larger size, also whether
    // its icons (check boxes and status dots among them) grew with the text
    // since 100 %.
    void readViews(const QList<std::pair<QString, std::function<void()>>> &views, QWidget *target = nullptr) {
        if (!target) target = window;
        QList<LegibilityAudit::IconSizes> before;
        if (scale > 1) {
            setLook(text.font, 1.0);
            for (const auto &[name, show] : views) {
                show();
                settleView();
                before.append(LegibilityAudit::iconSizes(target));
            }
        }
        setLook(text.font, scale);
        for (int i = 0; i < views.size(); ++i) {
            views[i].second();
            read(views[i].first, target);
            if (scale > 1)
                for (const auto &f :
                     LegibilityAudit::iconsNotScaled(before[i], 1.0, LegibilityAudit::iconSizes(target), scale))
                    if (!findings.contains(f.line()))
                        findings.insert(f.line(), look.name + QLatin1Char(' ') + tag + views[i].first);
        }
    }

    // Every tab.
    void readTabs() {
        TabRouter *tabs = home->tabRouter();
        QList<std::pair<QString, std::function<void()>>> views;
        for (int i = 0; i < tabs->tabRoutes().size(); ++i)
            views.append({tabs->tabRoutes()[i], [tabs, i] { tabs->setActiveIndex(i); }});
        readViews(views);
    }

    // The views behind a tab's own tabs and sections, and the auction
    // browser's side panel.
    void readInnerViews() {
        QList<std::pair<QString, std::function<void()>>> views;
        for (int i = 1; i < 5; ++i)
            views.append({QStringLiteral("RidovuviTabRoute-%1").arg(i), [this, i] {
                              showTab<RidovuviTabPage>(QStringLiteral("RidovuviTabRoute"));
                              auto *inner = window->findChild<InlineTabBar *>(QStringLiteral("ridovuviTabs"));
                              ASSERT_TRUE(inner);
                              inner->setIndex(i);
                          }});
        for (int i = 1; i < SidechainSettingsPage::sectionCount; ++i)
            views.append({QStringLiteral("SidechainSettingsRoute-%1").arg(i), [this, i] {
                              showTab<SidechainSettingsPage>(QStringLiteral("SidechainSettingsRoute"));
                              SidechainSettingsPage::setSection(i);
                          }});
        views.append({QStringLiteral("AuctionBrowser-panel"), [this] {
                          auto *browser = showTab<AuctionBrowserTabPage>(QStringLiteral("AuctionBrowserTabRoute"));
                          ASSERT_TRUE(browser);
                          const auto provider = locator().get<RidovuviProvider>();
                          ASSERT_TRUE(pollUntil([&] { return !provider->auctions().empty(); }, 5000));
                          browser->model().select(provider->auctions().front().id);
                      }});
        // The Explorer's block panel, with its amounts and counts.
        views.append({QStringLiteral("Explorer-block-panel"), [this] {
                          auto *explorer = showTab<ExplorerPage>(QStringLiteral("ExplorerRoute"));
                          ASSERT_TRUE(explorer);
                          explorer->tab()->open(ExplorerTarget::block(QString(), 1));
                          ASSERT_TRUE(pollUntil(
                              [&] {
                                  VeskSidePanel *panel = explorer->tab()->detail()->panel();
                                  return panel && panel->findChild<VeskDetailLine *>(QStringLiteral("detail:Value"));
                              },
                              5000));
                      }});
        readViews(views);
        if (auto *explorer = window->findChild<ExplorerPage *>()) explorer->tab()->closeDetail();
        if (auto *browser = visibleChild<AuctionBrowserTabPage>(window)) browser->model().select(std::nullopt);
        showTab<RidovuviTabPage>(QStringLiteral("RidovuviTabRoute"));
        if (auto *inner = window->findChild<InlineTabBar *>(QStringLiteral("ridovuviTabs"))) inner->setIndex(0);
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
        readDialog(QStringLiteral("AuctionBrowser-bid"),
                   [&] { detach(auction_browser_dialogs::bid(browser, browserModel, auction), "PagesLegible.bid"); });
        readDialog(QStringLiteral("AuctionBrowser-alert"), [&] {
            detach(auction_browser_dialogs::priceAlert(browser, browserModel, auction), "PagesLegible.alert");
        });
        browserModel->select(std::nullopt);

        auto *dutch = showTab<DutchAuctionTabPage>(QStringLiteral("DutchAuctionTabRoute"));
        ASSERT_TRUE(dutch);
        readDialog(QStringLiteral("DutchAuction-bid"), [&] { dutch->openBidDialog(auction); });

        auto *explorer = showTab<ExplorerBroadcastButton>(QStringLiteral("ExplorerRoute"));
        ASSERT_TRUE(explorer);
        readDialog(QStringLiteral("Explorer-broadcast"),
                   [&] { detach(explorer->openDialog(), "PagesLegible.broadcast"); });

        auto *bmm = showTab<BmmPage>(QStringLiteral("BmmRoute"));
        ASSERT_TRUE(bmm);
        readDialog(QStringLiteral("Bmm-manual-bid"),
                   [&] { detach(discard(bmm_dialogs::manualBid(bmm, 188, 5000)), "PagesLegible.manualBid"); });
        VeskTextField *maxBid = bmm->controls()->maxBid();
        const QString typed = maxBid->text();
        typeInto(maxBid, QStringLiteral("0"));
        read(QStringLiteral("BmmRoute-max-bid-error"));
        typeInto(maxBid, typed.isEmpty() ? QStringLiteral("0.0002") : typed);

        readDialog(QStringLiteral("CommandPalette"), [] { SidechainHomePage::openPalette(); });

        // The Daemon Status dialog of the bottom bar.
        readDialog(QStringLiteral("DaemonStatus"), [&] {
            auto *area = window->findChild<QWidget *>(QStringLiteral("connectionMonitorArea"));
            ASSERT_TRUE(area);
            QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
        });
    }

    // The debug window at its own size: each tab, the peer dialog (also with
    // its error line) and a chosen RPC method.
    QWidget *openSubWindow(const std::function<QCoro::Task<void>()> &open, const char *label,
                           const std::function<bool(QWidget *)> &isIt) {
        detach(open(), label);
        QWidget *found = nullptr;
        pollUntil(
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w != window && w != debugWindow && w != logsWindow && w->isVisible() && isIt(w)) found = w;
                return found != nullptr;
            },
            10000);
        if (found) found->resize(900, 700);
        return found;
    }

    void readDebugWindow() {
        if (!debugWindow)
            debugWindow = openSubWindow(NodeMenu::openDebugWindow, "PagesLegible.debugWindow",
                                        [](QWidget *w) { return w->findChild<SidechainDebugWindow *>() != nullptr; });
        ASSERT_TRUE(debugWindow);
        auto *content = debugWindow->findChild<SidechainDebugWindow *>();
        // Each tab, its icons and status dots also against 100 %.
        QList<std::pair<QString, std::function<void()>>> tabs;
        for (int i = 0; i < SidechainDebugWindow::kTabs.size(); ++i)
            tabs.append({QStringLiteral("DebugWindow-") + SidechainDebugWindow::kTabs[i], [this, content, i] {
                             content->select(i);
                             if (i == 0)
                                 pollUntil(
                                     [&] {
                                         return visibleChild<VeskTextView>(
                                                    debugWindow, QStringLiteral("infoValue:Best Block Hash")) !=
                                                nullptr;
                                     },
                                     5000);
                             if (i == 3)
                                 pollUntil(
                                     [&] {
                                         return content->tab<SidechainPeersTab>() &&
                                                shown(content->tab<SidechainPeersTab>()->count());
                                     },
                                     5000);
                             if (i == 4)
                                 content->tab<SidechainRPCMethodsTab>()->selectMethod(QStringLiteral("get_block"));
                         }});
        readViews(tabs, debugWindow);
        // The peer dialog, then with its error line.
        tabs[3].second();
        auto *open = visibleChild<VeskButton>(debugWindow, QStringLiteral("openConnectPeer"));
        ASSERT_TRUE(open);
        open->click();
        ConnectPeerDialog *dialog = nullptr;
        ASSERT_TRUE(
            pollUntil([&] { return (dialog = visibleChild<ConnectPeerDialog>(debugWindow)) != nullptr; }, 5000));
        read(QStringLiteral("DebugWindow-connect-peer"), debugWindow);
        auto *connect = visibleChild<VeskButton>(dialog, QStringLiteral("connectPeer"));
        ASSERT_TRUE(connect);
        connect->click();
        auto *address = visibleChild<VeskTextField>(dialog, QStringLiteral("peerAddress"));
        ASSERT_TRUE(address);
        ASSERT_TRUE(pollUntil([&] { return address->errorLine() && shown(address->errorLine()); }, 5000));
        read(QStringLiteral("DebugWindow-connect-peer-error"), debugWindow);
        closeLayers(debugWindow, VeskOverlayHost::Layer::dialog);
        content->select(0);
    }

    // The log window at its own size.
    void readLogsWindow() {
        if (!logsWindow)
            logsWindow = openSubWindow(NodeMenu::openLogsWindow, "PagesLegible.logsWindow",
                                       [](QWidget *w) { return w->findChild<LogPage *>() != nullptr; });
        ASSERT_TRUE(logsWindow);
        read(QStringLiteral("LogsWindow"), logsWindow);
    }

    // A "More actions" menu opened while its button's tooltip shows: the
    // menu takes the place, the tooltip goes.
    void readMoreActions() {
        home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("ParentChainRoute")));
        QCoreApplication::processEvents();
        VeskRowMenuButton *more = visibleChild<VeskRowMenuButton>(window);
        ASSERT_TRUE(more);
        for (VeskTooltip *t : more->findChildren<VeskTooltip *>()) t->hoverEnter();
        // It shows after its delay; the limit only guards against a hang.
        ASSERT_TRUE(pollUntil(
            [&] {
                for (VeskTooltip *t : more->findChildren<VeskTooltip *>())
                    if (t->isShown()) return true;
                return false;
            },
            20000));
        more->open();
        ASSERT_TRUE(awaitLayer(window, VeskOverlayHost::Layer::menu));
        read(QStringLiteral("ParentChainRoute-more-actions"));
        closeLayers(window, VeskOverlayHost::Layer::menu);
    }

    // A menu of the bar opened at 100 % stays open while the text grows.
    void readMenuAcrossTextSizes() {
        setLook(text.font, 1.0);
        auto *bar = window->findChild<VeskMenuBar *>();
        ASSERT_TRUE(bar && !bar->buttons().isEmpty());
        MenuButton *menu = bar->buttons().first();
        menu->open();
        ASSERT_TRUE(awaitLayer(window, VeskOverlayHost::Layer::menu));
        setLook(text.font, scale);
        read(QStringLiteral("menu-opened-at-100-") + menu->node().label);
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
            read(name);
            router->pop();
            pollUntil([&] { return router->topPage() == home; }, 5000);
        }
    }

    ChainSettingsModal *openChainSettings(const std::shared_ptr<RPCConnection> &connection) {
        detach(ChainSettingsModal::show(
                   home, connection, [] {}, false),
               "PagesLegible.dialog");
        ChainSettingsModal *modal = nullptr;
        pollUntil([&] { return (modal = visibleChild<ChainSettingsModal>(window)) != nullptr; }, 5000);
        return modal;
    }

    void readChainSettings() {
        const QList<std::pair<QString, std::shared_ptr<RPCConnection>>> dialogs = {
            {QStringLiteral("ChainSettings-bitcoind"), locator().maybeGet<BitcoindConnection>()},
            {QStringLiteral("ChainSettings-enforcer"), locator().maybeGet<EnforcerRPC>()},
            {QStringLiteral("ChainSettings-sidechain"), locator().maybeGet<SidechainRPC>()},
        };
        for (const auto &[name, connection] : dialogs) {
            if (!connection) continue;
            ChainSettingsModal *modal = openChainSettings(connection);
            ASSERT_TRUE(modal) << qPrintable(name);
            for (int i = 0; i < modal->tabNames().size(); ++i) {
                modal->selectTab(i);
                read(name + QLatin1Char('-') + modal->tabNames()[i]);
            }
            closeLayers(window, VeskOverlayHost::Layer::dialog);
        }
    }

    // Reset to Block run to its end, and the reset page it offers, in the
    // node's chain settings.
    void readReset() {
        const auto bitcoind = locator().maybeGet<BitcoindConnection>();
        ASSERT_TRUE(bitcoind);
        ChainSettingsModal *modal = openChainSettings(bitcoind);
        ASSERT_TRUE(modal);
        const int chainTab = int(modal->tabNames().indexOf(QStringLiteral("Chain")));
        ASSERT_GE(chainTab, 0) << qPrintable(modal->tabNames().join(u','));
        modal->selectTab(chainTab);
        ASSERT_TRUE(pollUntil([&] { return modal->model().coreHeight().has_value(); }, 10000));
        // Far enough back that the bar shows its text across the fill's edge
        // while the node syncs forward: the daemon sends the reset's first five
        // frames (up to 4 of the 8 blocks) and holds the stream there while the
        // dialog is read.
        const qint64 tip = *modal->model().coreHeight();
        ASSERT_GE(tip, 8);
        modal->targetField()->lineEdit()->setText(QString::number(tip - 8));
        ProgressBar *bar = modal->resetBar();
        // Half-way the centred text lies across the fill's edge.
        const auto partway = [&] { return shown(bar) && bar->goal() > 0 && bar->current() * 2 == bar->goal(); };
        program.daemon().post(QStringLiteral("/streams/silence"), Json{{"method", "ResetToBlock"}, {"afterFrames", 5}});
        modal->model().runReset(modal->targetField()->text());
        ASSERT_TRUE(pollUntil(partway, 15000))
            << qPrintable(look.name) << ": the bar shows " << bar->current() << " of " << bar->goal();
        // At the larger sizes the bar lies below the view's end.
        modal->scrollArea()->ensureWidgetVisible(bar);
        read(QStringLiteral("ChainSettings-reset-to-block-syncing"));
        program.daemon().post(QStringLiteral("/streams/silence"), Json{{"method", "ResetToBlock"}, {"on", false}});
        ASSERT_TRUE(pollUntil([&] { return !modal->model().resetRunning() && shown(modal->enforcerResult()); }, 15000));
        // Its outcome is brought into view whole, once the page has laid out
        // its new lines.
        QWidget *view = modal->scrollArea()->viewport();
        const QWidget *lines[] = {modal->resetMessage(), modal->enforcerResult()};
        const auto where = [&](const QWidget *line) { return QRect(line->mapTo(view, QPoint(0, 0)), line->size()); };
        pollUntil([&] { return view->rect().contains(where(lines[0])) && view->rect().contains(where(lines[1])); },
                  5000);
        for (const QWidget *line : lines) {
            const QRect at = where(line);
            EXPECT_TRUE(view->rect().contains(at))
                << qPrintable(look.name) << ": the reset's outcome lies at " << at.y() << ".." << at.bottom()
                << " of a view " << view->height() << " high";
        }
        read(QStringLiteral("ChainSettings-reset-to-block-done"));

        detach(modal->wipeAndReinstall(), "PagesLegible.wipe");
        ResetConfirmationPage *reset = nullptr;
        ASSERT_TRUE(pollUntil([&] { return (reset = visibleChild<ResetConfirmationPage>(window)) != nullptr; }, 5000));
        ASSERT_TRUE(pollUntil([&] { return !reset->model().gathering(); }, 10000));
        read(QStringLiteral("ResetConfirmationPage"));
        reset->cancelButton()->click();
        pollUntil([&] { return visibleChild<ResetConfirmationPage>(window) == nullptr; }, 5000);
        closeLayers(window, VeskOverlayHost::Layer::dialog);
    }

    // The bar's balance while coins mature beside it (the stand-in's wallet
    // reports none: the bar is told of some, as the node would).
    void readMaturingBalance() {
        home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("SidechainHomepageRoute")));
        auto *display = visibleChild<BalanceDisplay>(window);
        ASSERT_TRUE(display);
        BalanceDisplay::Values values = display->values();
        const BalanceDisplay::Values before = values;
        values.maturingBalance = 0.25;
        display->set(values);
        ASSERT_TRUE(shown(display->maturingItem()));
        read(QStringLiteral("SidechainHomepageRoute-maturing-balance"));
        display->set(before);
    }

    void report() {
        std::printf("%d screens read, %d of them scrolled\n", screens, scrolled);
        for (auto it = findings.cbegin(); it != findings.cend(); ++it)
            ADD_FAILURE() << qPrintable(it.value()) << ": " << qPrintable(it.key());
    }

    StartedProgram program;
    Look look;
    Text text{};
    double scale = 1;
    QString tag; // the font and size, as the screens' names give them
    QWidget *window = nullptr;
    SidechainHomePage *home = nullptr;
    QPointer<QWidget> debugWindow;
    QPointer<QWidget> logsWindow;
    QMap<QString, QString> findings; // finding -> the first screen it was seen on
    int screens = 0;
    int scrolled = 0; // screens read at a scroll view's other positions
};

TEST(PagesLegibleLooks, EveryLookIsRead) {
    QStringList names;
    for (const Look &l : allLooks()) names.append(l.name);
    QStringList read;
    for (const char *n : kLookNames) read.append(QLatin1String(n));
    EXPECT_EQ(read, names);
}

TEST_P(PagesLegibleTest, EveryPageDialogAndWindow) {
    ASSERT_FALSE(look.name.isEmpty()) << std::get<0>(GetParam());
    // The pointer rests outside the window from the start: a menu of the bar
    // opens under it.
    QCursor::setPos(-5000, -5000);
    home = openHome();
    ASSERT_TRUE(home);
    window->resize(1200, 600);
    closeLayers(window, VeskOverlayHost::Layer::menu);
    QElapsedTimer clock;
    clock.start();

    readTabs();
    readMaturingBalance();
    readInnerViews();
    // Between the smallest and the largest size the tabs and their views do.
    if (scale == 1.0 || scale == 2.0) {
        readDialogs();
        readPushedPages();
        readChainSettings();
        readReset();
        readMoreActions();
        readDebugWindow();
        readLogsWindow();
    }
    if (scale > 1) readMenuAcrossTextSizes();
    if (scale == 1.0 && text.font == VeskFontValues::inter) {
        // The dashboard fills a larger window.
        window->resize(1500, 950);
        home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("SidechainHomepageRoute")));
        read(QStringLiteral("1500x950 SidechainHomepageRoute"));
    }
    std::printf("%s %s read in %lld ms\n", std::get<0>(GetParam()), text.name, clock.elapsed());
    report();
}

INSTANTIATE_TEST_SUITE_P(Looks, PagesLegibleTest,
                         ::testing::Combine(::testing::ValuesIn(kLookNames), ::testing::ValuesIn(kTexts)),
                         [](const ::testing::TestParamInfo<std::tuple<const char *, Text>> &info) {
                             std::string name = std::get<0>(info.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + "_" + std::get<1>(info.param).name;
                         });

} // namespace
