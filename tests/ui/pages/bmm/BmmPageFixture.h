#pragma once

#include "core/providers/chain/SidechainBMMProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/providers/chain/WalletReaderProvider.h"
#include "core/providers/network/NodeModeProvider.h"
#include "core/utils/Instance.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/FakeSidechainRPC.h"
#include "tests/support/ui/KitKeyboard.h"
#include "ui/pages/bmm/BmmControls.h"
#include "ui/pages/bmm/BmmPage.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include <QVBoxLayout>

// The BMM page against the stand-in: Bitcoin Core and the enforcer running
// and synced, one funded wallet that the wallet reader lists, no automatic
// blocks, the fake clock as the only timer source and the link opener replaced.
class BmmPageTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        clock = std::make_unique<FakeClock>();
        // The runner is shared by the process and the replacement captures this fixture, so
        // TearDown() must put the old one back. Each call is recorded as the program and its
        // arguments joined by spaces, and nothing is launched.
        savedOpener = openUrlProcessRunner();
        openUrlProcessRunner() = [this](QString program, QStringList args) -> QCoro::Task<ProcessResult> {
            opened.append(program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
            co_return ProcessResult{};
        };
        locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
        locator().registerSingleton<WalletReaderProvider>(reader);
        FakeBitcoinNetworkInfo::registerNew(orchestrator::v1::BITCOIN_NETWORK_SIGNET);
        sync = std::make_shared<SyncProvider>(SyncConnection{QStringLiteral("Bitcoin Core")});
        locator().registerSingleton<SyncProvider>(sync);
        // Both binaries are started before the sync fetch, so that it reads them as running.
        startBinary("bitcoind");
        startBinary("enforcer");
        refreshSync();
        // 1'000'000 sats are 0.01 BTC, well above the 20000 sats that the tests find as the
        // initial maximum bid.
        wallet = addWallet("Miner", 1'000'000);
    }
    void TearDown() override {
        // The window goes first, and the page with it, while the provider it shows is still alive.
        // bmm is null in a test that never called open().
        window.reset();
        if (bmm) bmm->dispose();
        sync->dispose();
        openUrlProcessRunner() = savedOpener;
        clock.reset();
        StandinProviderTest::TearDown();
    }

    // A wallet of the stand-in with that many confirmed sats, listed by the reader.
    QString addWallet(const char *name, double sats, bool watchOnly = false) {
        const QString id = QString::fromStdString(
            daemon.post("/state/wallets/create", {{"name", name}, {"watchOnly", watchOnly}})["id"].get<std::string>());
        daemon.post("/state/wallets/balance", {{"walletId", id.toStdString()}, {"confirmed", sats}});
        auto *w = frame.add_wallets();
        w->set_id(id.toStdString());
        w->set_name(name);
        w->set_watch_only(watchOnly);
        if (frame.active_wallet_id().empty()) frame.set_active_wallet_id(id.toStdString());
        frame.set_state(walletmanager::v1::WALLET_STATE_UNLOCKED);
        reader->applyWatchFrame(frame);
        return id;
    }
    void refreshSync() { awaitTask(sync->fetch()); }

    BmmPage *open(int width = 1280, int height = 900) {
        // The provider is made once and kept when a test calls open() again. Waiting for its first
        // change means the page is built on data that has already arrived.
        if (!bmm) {
            bmm = std::make_shared<SidechainBMMProvider>();
            locator().registerSingleton<SidechainBMMProvider>(bmm);
            QObject::connect(bmm.get(), &ChangeNotifier::changed, [this] { ++frames; });
            EXPECT_TRUE(pollUntil([&] { return frames > 0; }));
        }
        // A second open() destroys the previous window and its page here, so pointers taken from
        // them earlier are no longer valid.
        window = keyboardWindow(width, height);
        page = new BmmPage;
        auto *l = new QVBoxLayout(window.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
        settle(20);
        return page;
    }
    BmmControls *controls() const { return page->controls(); }
    // Waits for the next stream frame to reach the page.
    void nextFrame() {
        // Changes counted before the call do not help: with frames at 5 it waits for 6.
        const int seen = frames;
        ASSERT_TRUE(pollUntil([&] { return frames > seen; }));
        QCoreApplication::processEvents();
    }
    void mine() {
        daemon.post("/state/sync/mine", {{"count", 1}});
        nextFrame();
    }
    QList<VeskMenuItem *> menuItems() const { return window->findChildren<VeskMenuItem *>(); }
    VeskMenuItem *menuItem(const QString &text) const {
        // Compares the whole text and skips hidden entries, such as those of a menu that is not
        // open.
        for (auto *item : menuItems())
            if (item->accessibleText() == text && item->isVisible()) return item;
        return nullptr;
    }
    VeskDialogRoute *dialog() const {
        const auto open = VeskDialogRoute::openIn(window.get());
        for (auto *d : open)
            if (!d->isClosed()) return d;
        return nullptr;
    }
    // The manual bid dialog, opened from "···" as a person does; nullptr and
    // a failure when it does not open.
    VeskDialogRoute *openManualBid() {
        controls()->moreActions()->open();
        VeskMenuItem *item = menuItem("Bid manually");
        if (!item) {
            ADD_FAILURE() << "no \"Bid manually\" entry";
            return nullptr;
        }
        item->select();
        if (!pollUntil([&] { return dialog() != nullptr; })) ADD_FAILURE() << "no manual bid dialog";
        return dialog();
    }
    std::string lastPayload(const char *method, const char *field) {
        const auto p = daemon.lastPayload(QString::fromLatin1(method));
        // A missing field gives an empty string. The value has to be a JSON string, so amounts are
        // compared as text, such as "20000".
        return p.contains(field) ? p[field].get<std::string>() : std::string();
    }

    std::unique_ptr<FakeClock> clock;
    ProcessRunner savedOpener;
    QStringList opened;
    std::shared_ptr<WalletReaderProvider> reader = std::make_shared<WalletReaderProvider>();
    walletmanager::v1::WatchWalletDataResponse frame;
    std::shared_ptr<SyncProvider> sync;
    std::shared_ptr<SidechainBMMProvider> bmm;
    QString wallet;
    // Counts the provider's changes from its creation and is not set back by another open().
    int frames = 0;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its layout; null until open().
    BmmPage *page = nullptr;
};
