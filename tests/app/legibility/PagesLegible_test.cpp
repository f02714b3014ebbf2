// Every page of the home page's shell, and the dialogs its pages open, read in
// every look (light and dark), at text size 100 % and 150 % and with both
// fonts: no text cut where no design cuts it, no two controls over each other,
// no text too close in colour to what lies under it, no tiny field text
// (tests/app/legibility/LegibilityAudit.h). The real window runs against the
// stand-in daemon with a funded wallet, assets and auctions, so the pages show
// real values.
//
// The matrix: every page and dialog in the seven palettes at 150 % (the
// widest texts), every page in the seven palettes at 100 %, and IBM Plex Mono
// at 150 % in one light and one dark palette of each of its looks on every page;
// the window at its default size (1200 x 600) and the dashboard at 1500 x 950.
//
// RIDOVUVI_PAGE_SHOTS=<folder> also writes a picture of every screen it reads
// (scripts/page-pictures).
#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/ServiceLocator.h"
#include "tests/app/legibility/LegibilityAudit.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/program/StartedProgram.h"
#include "core/classes/EnforcerRPC.h"
#include "core/classes/SidechainRPC.h"
#include "core/rpcs/BitcoindConnection.h"
#include "ui/pages/chainsettings/ChainSettingsModal.h"
#include "ui/routing/AppRouter.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/VeskApp.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "core/utils/Async.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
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
};

// Faults the test finds that are not mended yet; each stays listed until it
// is, so that everything else the test finds fails it.
const Kept kOpen[] = {
    {"cut", "explorerStrip", "block cards of a fixed width cut long amounts"},
    {"cut", "FeeRow", "the withdraw card's fee rows are squeezed where the card is short"},
    {"cut", "feeRowAmount", "the withdraw card's fee rows are squeezed where the card is short"},
    {"cut", "bmmMaxBid", "the BMM bid fields keep their 100 % width at 150 %"},
    {"cut", "bmmMinBid", "the BMM bid fields keep their 100 % width at 150 %"},
    {"cut", "historic", "the BMM history card is squeezed in a short window"},
    {"cut", "Historic bids", "the BMM history card is squeezed in a short window"},
    {"cut", "auctionTable", "painted table cells (status, duration) are wider than their column at 150 %"},
    {"cut", "auctionsTable", "painted table cells (status, duration) are wider than their column at 150 %"},
    {"cut", "bmmNextBids", "the BMM tables' headers are squeezed in a short window"},
    {"cut", "createAuctionForm", "the create-auction form is squeezed in a short window"},
    {"cut", "connectionStatus", "the bottom bar's status line is shortened where the bar is full"},
    {"cut", "auctionSort", "the sort dropdown keeps a fixed width"},
    {"cut", "menuBarItem", "a menu panel opened at 100 % keeps its entries' width when the text size changes"},
    {"cut", "settingsRowDescription", "a settings row's description is squeezed beside its control at 150 %"},
    {"cut", "fieldLabel", "a long field label is squeezed over its field at 150 %"},
    {"cut", "cardSubtitle", "a two-line card subtitle is squeezed at 150 %"},
    {"cut", "cardTitle", "a card's title is squeezed where the card is short"},
    {"cut", "auctionSearch", "a search field in a Windows 95 title bar is squeezed at 150 %"},
    {"cut", "transactionSearch", "a search field in a Windows 95 title bar is squeezed at 150 %"},
    {"cut", "myAssetsSearch", "a search field in a Windows 95 title bar is squeezed at 150 %"},
    {"cut", "setting-rpc-host", "the sidechain editor's fields are squeezed at 150 %"},
    {"cut", "OptionRow", "option rows of the editors are squeezed at 150 %"},
    {"cut", "veskToggle", "option rows of the editors are squeezed at 150 %"},
    {"cut", "Network Addresses", "the sidechain editor's panel is squeezed at 150 %"},
    {"cut", "noticeText", "the editors' banner is squeezed at 150 %"},
    {"cut", "workingTextPanel", "the editors' \"Your Changes\" header is squeezed at 150 %"},
    {"cut", "Default: ", "an editor's number field is squeezed at 150 %"},
    {"cut", "diffLines", "the diff's long lines are cut at the panel's edge"},
    {"cut", "RPC Port", "the sidechain editor's panel is squeezed at 150 %"},
    {"cut", "hashNote", "the chain settings dialog is squeezed in a short window at 150 %"},
    {"overlap", "chainSettings", "the chain settings dialog is squeezed in a short window at 150 %"},
    {"contrast", "cardTitleBar", "the Windows 95 title bar's gradient does not reach under every card title"},
    {"contrast", "myAssetsTable", "a table header over the loading shimmer"},
};

bool listed(const Kept *list, std::size_t n, const LegibilityAudit::Finding &f) {
    for (std::size_t i = 0; i < n; ++i) {
        const Kept &k = list[i];
        if (f.kind == QLatin1String(k.kind) && (f.where.contains(QLatin1String(k.where)) || f.text.contains(QLatin1String(k.where))))
            return true;
    }
    return false;
}
bool kept(const LegibilityAudit::Finding &f) {
    return listed(kKept, std::size(kKept), f) || listed(kOpen, std::size(kOpen), f);
}

class PagesLegibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        StandinDaemon &daemon = program.startDaemon();
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        daemon.post(QStringLiteral("/state/node/fund"), Json{{"sats", 150'000'000}});
        daemon.post(QStringLiteral("/state/velmora/grant"), Json{{"name", "Gold Standard Reserve Token"}, {"amount", 2500}});
        daemon.post(QStringLiteral("/state/auctions/add"),
                    Json{{"baseAsset", "btc"}, {"quoteAsset", "btc"}, {"baseAmount", 1000}, {"initialPrice", 5000},
                         {"finalPrice", 100}, {"startBlock", 1}, {"duration", 500}});
        program.init();
    }

    SidechainHomePage *openHome() {
        SidechainHomePage *home = program.openHome();
        window = program.window();
        return home;
    }

    void setLook(const Look &look, VeskFontValues font, double scale) {
        const auto settings = locator().get<ClientSettings>();
        const auto sibling = locator().get<DorvaneClientSettings>();
        awaitTask(settings->store()->setString(QStringLiteral("font"), toName(font)));
        awaitTask(settings->store()->setString(QStringLiteral("font_scale"), QString::number(scale)));
        awaitTask(sibling->store()->setString(QStringLiteral("dorvane_settings"),
                                              QStringLiteral(R"({"themeStyle":"%1"})").arg(toName(look.style))));
        auto &state = VeskApp::of(window->findChild<QWidget *>(QStringLiteral("sidechainAppContent")));
        awaitTask(state.loadTheme(look.brightness));
    }

    // Lets layouts and deferred sizing settle, then reads the window.
    void read(const QString &screen, qreal scale) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        pollUntil([] { return false; }, 30);
        const auto found = LegibilityAudit(scale).check(window);
        ++screens;
        for (const auto &f : found) {
            if (kept(f)) continue;
            const QString key = f.line();
            if (!findings.contains(key)) findings.insert(key, screen);
        }
        const QString dir = qEnvironmentVariable("RIDOVUVI_PAGE_SHOTS");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            window->grab().save(dir + QLatin1Char('/') + QString(screen).replace(QLatin1Char(' '), QLatin1Char('-')) + ".png");
        }
    }

    void report() {
        std::printf("%d screens read\n", screens);
        for (auto it = findings.cbegin(); it != findings.cend(); ++it)
            ADD_FAILURE() << qPrintable(it.value()) << ": " << qPrintable(it.key());
    }

    StartedProgram program;
    QWidget *window = nullptr;
    QMap<QString, QString> findings; // finding -> the first screen it was seen on
    int screens = 0;
};

TEST_F(PagesLegibleTest, EveryTabInEveryLookAtBothTextSizesAndBothFonts) {
    SidechainHomePage *home = openHome();
    ASSERT_TRUE(home);
    window->resize(1200, 600);
    // The pointer rests outside the window: a menu of the bar opens under it.
    QCursor::setPos(window->mapToGlobal(QPoint(-500, -500)));
    for (QWidget *l : VeskOverlayHost::of(window)->layers(VeskOverlayHost::Layer::menu)) delete l;
    TabRouter *tabs = home->tabRouter();
    QElapsedTimer clock;
    clock.start();
    struct Pass {
        double scale;
        VeskFontValues font;
        std::function<bool(const Look &)> looks;
    };
    const QList<Pass> passes = {
        {1.5, VeskFontValues::inter, [](const Look &) { return true; }},
        {1.0, VeskFontValues::inter, [](const Look &) { return true; }},
        {1.5, VeskFontValues::ibmMono,
         [](const Look &l) { return l.name == QLatin1String("vesk-light") || l.name == QLatin1String("dorvaneV2-dark"); }},
    };
    for (const Pass &pass : passes) {
        for (const Look &look : allLooks()) {
            if (!pass.looks(look)) continue;
            setLook(look, pass.font, pass.scale);
            for (int i = 0; i < tabs->tabRoutes().size(); ++i) {
                tabs->setActiveIndex(i);
                read(QStringLiteral("%1 %2 %3 %4").arg(look.name, toName(pass.font)).arg(int(pass.scale * 100)).arg(tabs->tabRoutes()[i]),
                     pass.scale);
            }
        }
    }
    std::printf("tabs read in %lld ms\n", clock.elapsed());
    report();
}

// The pages pushed over the home page and the dialogs its pages open, in the
// seven palettes at 150 %; the dashboard also in the larger window.
TEST_F(PagesLegibleTest, PushedPagesAndDialogsInEveryLookAt150) {
    SidechainHomePage *home = openHome();
    ASSERT_TRUE(home);
    window->resize(1200, 600);
    QCursor::setPos(window->mapToGlobal(QPoint(-500, -500)));
    const auto router = locator().get<AppRouter>();
    struct Pushed {
        QString name;
        std::function<void()> open;
    };
    const QList<Pushed> pages = {
        {QStringLiteral("BitcoinConfEditor"), [home] { home->openBitcoinConf(); }},
        {QStringLiteral("EnforcerConfEditor"), [home] { home->openEnforcerConf(); }},
        {QStringLiteral("SidechainConfEditor"), [home] { home->openSidechainConf(); }},
    };
    struct Dialog {
        QString name;
        std::shared_ptr<RPCConnection> connection;
    };
    const QList<Dialog> dialogs = {
        {QStringLiteral("ChainSettings-bitcoind"), locator().maybeGet<BitcoindConnection>()},
        {QStringLiteral("ChainSettings-enforcer"), locator().maybeGet<EnforcerRPC>()},
        {QStringLiteral("ChainSettings-sidechain"), locator().maybeGet<SidechainRPC>()},
    };
    for (const Look &look : allLooks()) {
        setLook(look, VeskFontValues::inter, 1.5);
        for (const Pushed &p : pages) {
            p.open();
            ASSERT_TRUE(pollUntil([&] { return router->topPage() != home; }, 5000)) << qPrintable(p.name);
            read(QStringLiteral("%1 inter 150 %2").arg(look.name, p.name), 1.5);
            router->pop();
            pollUntil([&] { return router->topPage() == home; }, 5000);
        }
        for (const Dialog &d : dialogs) {
            if (!d.connection) continue;
            detach(ChainSettingsModal::show(home, d.connection, [] {}, false), "PagesLegible.dialog");
            VeskOverlayHost *host = VeskOverlayHost::of(window);
            ASSERT_TRUE(pollUntil([&] { return !host->layers(VeskOverlayHost::Layer::dialog).isEmpty(); }, 5000));
            read(QStringLiteral("%1 inter 150 %2").arg(look.name, d.name), 1.5);
            for (QWidget *l : host->layers(VeskOverlayHost::Layer::dialog)) delete l;
            pollUntil([&] { return host->layers(VeskOverlayHost::Layer::dialog).isEmpty(); }, 5000);
        }
    }
    // A "More actions" menu opened while its button's tooltip shows: the
    // menu takes the place, the tooltip goes.
    home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("ParentChainRoute")));
    QCoreApplication::processEvents();
    VeskRowMenuButton *more = nullptr;
    for (VeskRowMenuButton *b : window->findChildren<VeskRowMenuButton *>())
        if (b->isVisible()) more = b;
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
    VeskOverlayHost *host = VeskOverlayHost::of(window);
    ASSERT_TRUE(pollUntil([&] { return !host->layers(VeskOverlayHost::Layer::menu).isEmpty(); }, 3000));
    read(QStringLiteral("%1 inter 150 ParentChainRoute-more-actions").arg(allLooks().last().name), 1.5);
    for (QWidget *l : host->layers(VeskOverlayHost::Layer::menu)) delete l;

    // The dashboard fills a larger window.
    window->resize(1500, 950);
    home->tabRouter()->setActiveIndex(home->tabRouter()->indexOf(QStringLiteral("SidechainHomepageRoute")));
    for (const Look &look : allLooks()) {
        setLook(look, VeskFontValues::inter, 1.0);
        read(QStringLiteral("%1 inter 100 1500x950 SidechainHomepageRoute").arg(look.name), 1.0);
    }
    report();
}

} // namespace
