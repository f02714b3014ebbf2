/*
 * Checks how the bottom bar's view model turns daemon states, sync frames, downloads and the
 * orchestrator's state into one status line, one colour and a few flags. A test puts the fakes of
 * NavStackTest into a state, builds the view model over monitor() and reads its getters; later
 * changes to the fakes reach the same view model. Taken together the cases fix which line wins:
 * downloads, then an orchestrator that does not answer, then an error of the own node, and sync
 * lines after that.
 */
#include "ui/frame/nav/BottomNavViewModel.h"

#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/ui/frame/nav/NavTestStack.h"

#include <QSignalSpy>

using namespace orchestrator::v1;

namespace {

class BottomNavModel : public NavStackTest {};

TEST_F(BottomNavModel, AllConnectedAndSyncedIsGreenWithTheAllConnectedLine) {
    allUp();
    syncAll();
    BottomNavViewModel vm(monitor(), {});
    EXPECT_TRUE(vm.allConnected());
    EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kGreen));
    EXPECT_EQ(vm.connectionStatus(), "All binaries connected");
    EXPECT_FALSE(vm.mainchainLoaderShows());
    EXPECT_FALSE(vm.statusRepeatsLoaders());
    EXPECT_EQ(chainSourceBlocks(vm.additionalSyncInfo()), QString("500 blocks"));
    // A SyncInfo without data gives no text at all, not "0 blocks".
    EXPECT_EQ(chainSourceBlocks(SyncInfo{}), std::nullopt);
}

TEST_F(BottomNavModel, AConnectionErrorOfTheOwnNodeIsRedAndOutranksTheSyncLine) {
    // syncAll() is not called, so a sync line would be due here as well, and the error has
    // something to outrank.
    allUp();
    ConnectionState broken;
    broken.connectionError = QStringLiteral("connection refused");
    node->setState(broken);
    BottomNavViewModel vm(monitor(), {});
    EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kRed));
    EXPECT_EQ(vm.connectionStatus(), "connection refused");
    EXPECT_FALSE(vm.initializingAny());
    // The error stays set while the node starts again: initializingAny() turns true, yet the
    // colour remains red until the error itself is gone.
    broken.initializingBinary = true;
    node->setState(broken);
    EXPECT_TRUE(vm.initializingAny()) << "no glow while something starts";
    EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kRed));
}

TEST_F(BottomNavModel, SyncLinesAndWhetherTheyRepeatALoader) {
    allUp();
    BottomNavViewModel vm(monitor(), {});
    EXPECT_EQ(vm.connectionStatus(), "Syncing mainchain blocks") << "no sync info yet";
    EXPECT_FALSE(vm.statusRepeatsLoaders()) << "and no loader to repeat";
    EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kOrange));

    // The mainchain is at block 900 of 1000 headers, so it has a loader of its own and the line
    // would only say the same again.
    syncAll(1000, 500, chainAt(900, 1000));
    EXPECT_EQ(vm.connectionStatus(), "Syncing mainchain blocks");
    EXPECT_TRUE(vm.mainchainLoaderShows());
    EXPECT_TRUE(vm.statusRepeatsLoaders()) << "the line moves into the tooltip beside the loader";

    // Only the sidechain reports the headers phase, while the mainchain and the enforcer are done
    // at 1000 of 1000. The line therefore names the chain for which the headers are fetched.
    ChainSync phase = chainAt(0, 0);
    phase.set_mainchain_sync_phase(MAINCHAIN_SYNC_PHASE_HEADERS);
    WatchSyncStatusResponse frame;
    *frame.mutable_status()->mutable_mainchain() = chainAt(1000, 1000);
    *frame.mutable_status()->mutable_enforcer() = chainAt(1000, 1000);
    auto *side = frame.mutable_status()->add_sidechains();
    side->set_type(SIDECHAIN_TYPE_RIDOVUVI);
    *side->mutable_sync() = phase;
    sync->applyWatchFrame(frame);
    EXPECT_EQ(vm.connectionStatus(), "Fetching mainchain headers for Ridovuvi");
}

TEST_F(BottomNavModel, DownloadLinesComeFirst) {
    allUp();
    syncAll();
    BottomNavViewModel vm(monitor(), {});
    struct Case {
        // Each pair is a binary and the message its download reports; an empty message leaves the
        // wording to the view model.
        std::vector<std::pair<BinaryType, const char *>> downloads;
        const char *line;
    };
    // The rows are rules of precedence. A download with a message gives the line, with "..."
    // added, even as the second of two. Without a message the mainchain or the enforcer is named
    // before another binary, a lone download is named, and other pairs are merely counted.
    const std::vector<Case> cases{
        {{{BINARY_TYPE_GRPCURL, ""}, {BINARY_TYPE_KALVO, ""}}, "Downloading 2 binaries..."},
        {{{BINARY_TYPE_GRPCURL, ""}, {BINARY_TYPE_KALVO, "Fetching kalvo"}}, "Fetching kalvo..."},
        {{{BINARY_TYPE_GRPCURL, ""}, {BINARY_TYPE_BITCOIND, ""}}, "Downloading mainchain..."},
        {{{BINARY_TYPE_RIDOVUVI, ""}, {BINARY_TYPE_ENFORCER, ""}}, "Downloading enforcer..."},
        {{{BINARY_TYPE_RIDOVUVI, ""}}, "Downloading Ridovuvi..."},
        {{{BINARY_TYPE_GRPCURL, ""}}, "Downloading grpcurl..."},
    };
    for (const Case &c : cases) {
        WatchDownloadStatusResponse frame;
        for (const auto &[type, message] : c.downloads) {
            auto *d = frame.add_downloads();
            d->set_binary(type);
            d->set_message(message);
        }
        // A frame replaces the downloads of the one before, so a single view model can run through
        // all the rows.
        downloads->applyWatchFrame(frame);
        EXPECT_EQ(vm.connectionStatus(), c.line);
        EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kOrange));
    }
}

TEST_F(BottomNavModel, StatusLinesOfADaemonThatIsNotConnected) {
    allUp();
    syncAll();
    BottomNavViewModel vm(monitor(), {});
    ConnectionState starting;
    starting.initializingBinary = true;
    enforcer->setState(starting);
    EXPECT_EQ(vm.connectionStatus(), "Initializing Enforcer…");
    // A startup log line takes the place of the view model's own "Initializing" text while the
    // daemon is starting.
    binaryProvider->addStartupLogForBinary(BINARY_TYPE_ENFORCER, QStringLiteral("Loading block index"));
    EXPECT_EQ(vm.connectionStatus(), "Loading block index");
    // A default state is neither connected nor starting nor failed, so the line falls back to
    // waiting, and the log line of the earlier start is no longer shown.
    enforcer->setState(ConnectionState());
    EXPECT_EQ(vm.connectionStatus(), "Waiting for Enforcer");
    ConnectionState failed;
    failed.startupError = QStringLiteral("port in use");
    bitcoind->setState(failed);
    EXPECT_EQ(vm.connectionStatus(), "port in use") << "Bitcoin Core comes before the enforcer";
    EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kOrange));
}

TEST_F(BottomNavModel, AnOrchestratorThatDoesNotAnswerIsRedAndOutranksEveryConnectionLine) {
    allUp();
    syncAll();
    // On its own this error would be the status line; it is set so that the orchestrator's line
    // has a connection line to outrank.
    ConnectionState broken;
    broken.connectionError = QStringLiteral("node down");
    node->setState(broken);
    BottomNavViewModel vm(monitor(), {});
    mirror->set(true, false);
    EXPECT_EQ(vm.connectionStatus(), "The orchestrator does not answer");
    EXPECT_EQ(vm.connectionColor(), QColor::fromRgba(BottomNavViewModel::kRed));
    setDownloads({{BINARY_TYPE_GRPCURL, "Fetching grpcurl"}});
    EXPECT_EQ(vm.connectionStatus(), "Fetching grpcurl...") << "only downloads come first";
}

TEST_F(BottomNavModel, ItNotifiesOnlyWhenATrackedValueChanged) {
    FakeClock clock;
    allUp();
    syncAll();
    BottomNavViewModel vm(monitor(), {});
    QSignalSpy changed(&vm, &ChangeNotifier::changed);
    for (int i = 0; i < 50; ++i) {
        WatchSyncStatusResponse heartbeat;
        heartbeat.set_heartbeat(true);
        sync->applyWatchFrame(heartbeat);
        node->notifyListeners();
        mirror->notifyListeners();
        // Fifty rounds of 200 ms make ten seconds of fake time, so a notification held back by a
        // timer would fall due inside the loop and be counted.
        clock.advance(200);
    }
    EXPECT_EQ(changed.count(), 0);

    ConnectionState starting = up();
    starting.initializingBinary = true;
    node->setState(starting);
    EXPECT_EQ(changed.count(), 1) << "initializing alone changes the glow";
    // After dispose() the view model no longer listens: going back to up() clears the initializing
    // flag, yet the count stays at 1.
    vm.dispose();
    node->setState(up());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(BottomNavModel, CardWaitingRules) {
    allUp();
    BottomNavViewModel vm(monitor(), {});
    EXPECT_TRUE(vm.ownNodeWaitsForBitcoinCore()) << "no mainchain headers yet";
    syncAll();
    EXPECT_FALSE(vm.ownNodeWaitsForBitcoinCore());
    EXPECT_EQ(vm.enforcerWaitingMessage(), std::nullopt);
    // Apart from the flag this is the state that up() gives, so initializing alone makes both the
    // own node and the enforcer wait.
    ConnectionState starting = up();
    starting.initializingBinary = true;
    bitcoind->setState(starting);
    EXPECT_TRUE(vm.ownNodeWaitsForBitcoinCore());
    EXPECT_EQ(vm.enforcerWaitingMessage(), QString("Waiting for mainchain to finish initializing"));
}

} // namespace
