#pragma once

#include "core/classes/ConnectionState.h"
#include "core/config/KnownBinaries.h"
#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/PageShots.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QLineEdit>
#include <QVBoxLayout>

// The sidechain's wallet pages against the stand-in: the Ridovuvi node
// running and connected, its wallet holding 0.5 BTC (not yet read by the
// balance provider), the address, balance and transaction providers
// registered, and the fake clock as the only timer source.
class SidechainWalletTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        // Made before the providers and the pages, so the timers they start run on it.
        clock = std::make_unique<FakeClock>();
        FakeBinaryList::registerNew({std::make_shared<Ridovuvi>()});
        rpc = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon.baseUrl(), unaryHttpClient()));
        // One client under both types: a change made by setConnected() is seen whichever of the
        // two is asked for.
        locator().registerSingleton<SidechainRPC>(rpc);
        locator().registerSingleton<RidovuviRPC>(rpc);
        startBinary("ridovuvi");
        setConnected(true);
        daemon.post("/state/node/fund", {{"sats", 50'000'000}});
        // The provider's first read fails, so nothing is loaded until loadBalance().
        daemon.post("/faults", {{"method", "GetSidechainBalance"},
                                {"error", {{"code", "unavailable"}, {"message", "not yet"}}},
                                {"times", 1}});
        // The provider reads the balance by itself when made, so the one-time fault has to be
        // posted before this line. That read uses it up, and the fetch in loadBalance() gets a
        // real answer.
        balance = std::make_shared<SidechainBalanceProvider>(rpc);
        locator().registerSingleton<SidechainBalanceProvider>(balance);
        EXPECT_TRUE(pollUntil([&] { return !balance->fetching() && callCount("GetSidechainBalance") == 1; }));
        // Made by the first page that asks, so a test can stop the node first.
        locator().registerLazySingleton<AddressProvider>([this] {
            addresses = std::make_shared<AddressProvider>();
            return addresses;
        });
        transactions = std::make_shared<SidechainTransactionsProvider>();
        locator().registerSingleton<SidechainTransactionsProvider>(transactions);
        // Drops the calls made during setup, so a test that counts calls starts from zero.
        clearCalls();
    }
    void TearDown() override {
        // The window goes first, and its page with it, while the providers that page uses are
        // still there. The clock outlives the providers' dispose().
        window.reset();
        balance->dispose();
        transactions->dispose();
        // Null when no page in the test asked for an address.
        if (addresses) addresses->dispose();
        VeskTheme::application().setData(previousLook);
        clock.reset();
        StandinProviderTest::TearDown();
    }

    void setConnected(bool connected) {
        // Changes a copy of the whole state, so the other connection fields keep their values.
        ConnectionState s = rpc->state();
        s.connected = connected;
        rpc->setState(s);
    }
    // The balance provider reads the wallet; tracked values reach pages after the debounce.
    void loadBalance() {
        awaitTask(balance->fetch());
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(balance->initialized());
        redraw();
    }
    // Lets debounced notifications and queued renders through.
    void redraw() {
        advance(*clock, 200, 50);
        QCoreApplication::processEvents();
    }
    // The layout hands the page to the window, which then owns it. A second call replaces the
    // window and deletes the earlier page, so pointers into that one must not be used again.
    // Without margins the page gets the full width and height asked for.
    template <class Page>
    Page *show(Page *page, int width = 1200, int height = 800) {
        window = keyboardWindow(width, height);
        auto *l = new QVBoxLayout(window.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
        settle(20);
        return page;
    }
    static QString errorLine(VeskCard *card) {
        auto *line = card->findChild<VeskTextView *>(QStringLiteral("cardError"));
        // Visibility is judged relative to the card, so a hidden parent further up does not
        // matter. A missing line and a hidden one both read as empty.
        return line && line->isVisibleTo(card) ? line->text() : QString();
    }
    // The open dialog's title and message, closed after reading; none when no dialog opens.
    std::optional<std::pair<QString, QString>> takeDialog(int timeoutMs = 10000) {
        if (!pollUntil([&] { return !VeskDialogRoute::openIn(window.get()).isEmpty(); }, timeoutMs))
            return std::nullopt;
        settle(20);
        VeskDialogRoute *route = VeskDialogRoute::openIn(window.get()).front();
        auto *card = route->findChild<VeskCard *>();
        auto *subtitle = route->findChild<VeskTextView *>(QStringLiteral("dialogSubtitle"));
        // Both texts are copied out before close(), so the result does not depend on the dialog's
        // widgets.
        std::pair<QString, QString> out{card ? card->options().title : QString(),
                                        subtitle ? subtitle->text() : QString()};
        route->close();
        settle(20);
        return out;
    }
    void shootEveryLook(const QString &name) {
        for (const VeskThemeBundle &b : veskThemeBundles()) {
            VeskTheme::application().setData(
                VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
            settle(40);
            savePageShot(window.get(), b.id() + QStringLiteral("-") + name);
        }
        VeskTheme::application().setData(previousLook);
    }
    Json lastPayload(const char *method) { return daemon.lastPayload(QString::fromLatin1(method)); }

    std::unique_ptr<FakeClock> clock;
    std::shared_ptr<RidovuviLive> rpc;
    std::shared_ptr<SidechainBalanceProvider> balance;
    std::shared_ptr<AddressProvider> addresses;
    std::shared_ptr<SidechainTransactionsProvider> transactions;
    std::unique_ptr<QWidget> window;
    // Read when the fixture is constructed, before SetUp, so it holds the look from before the
    // test changed it.
    VeskThemeData previousLook = VeskTheme::application().data();
};
