// The orchestrator daemon the program started dies while the home page is
// shown: the bottom bar says so, the program starts the daemon again by
// itself, and the window comes back to the same wallet without a person
// doing anything, showing the balance the new daemon has (the coins changed
// while it was down), not the one it had before.
#include "tests/support/program/StartedProgram.h"

#include "core/providers/chain/WalletReaderProvider.h"
#include "core/utils/ServiceLocator.h"
#include "ui/frame/nav/BalanceDisplay.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QDeadlineTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(DaemonRestartJourney, AKilledDaemonIsReportedRestartedAndTheWindowRecoversWithTheSameWallet) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    // A second run: the wallet and the node's coins are in the daemon's saved state.
    std::string walletId;
    program.prepareDaemonState([&](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        daemon.post(QStringLiteral("/state/node/fund"), Json{{"sats", 150'000'000}});
        walletId = daemon.get(QStringLiteral("/state"))["wallets"]["activeWalletId"].get<std::string>();
    });
    ASSERT_TRUE(program.openHome(QSize(1300, 800)));
    ASSERT_TRUE(program.waitForStack());
    auto *balance = program.waitForWidget<BalanceDisplay>(QStringLiteral("balanceDisplay"));
    ASSERT_TRUE(balance);
    ASSERT_TRUE(program.waitFor([&] { return balance->confirmedText().startsWith(QStringLiteral("1.5000,0000 BTC")); }))
        << balance->confirmedText().toStdString();
    auto *total = program.waitForWidget<VeskTextView>(QStringLiteral("balanceTotal"));
    ASSERT_TRUE(total);
    ASSERT_TRUE(program.waitFor([&] { return total->text() == QStringLiteral("1.5000,0000 BTC"); }))
        << total->text().toStdString();
    const qint64 killed = program.daemon().get(QStringLiteral("/status")).value("pid", 0);
    ASSERT_GT(killed, 0);

    // The daemon dies; its next start takes a while.
    program.holdDaemonStart();
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
    ASSERT_TRUE(program.clock().skipUntil(
        [&] { return program.bottomBarLine() == QStringLiteral("The orchestrator does not answer"); }, 20000, 500))
        << program.bottomBarLine().toStdString() << "\n"
        << program.logTail().toStdString();
    EXPECT_EQ(program.bottomBar()->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kRed));
    EXPECT_TRUE(program.logTail(100000).contains(QStringLiteral("process exit handler for code=-9 binary=Craveld")))
        << program.logTail().toStdString();

    // While it is down the node gets more coins: its saved state is what the
    // new daemon starts from.
    program.prepareDaemonState([](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/node/fund"), Json{{"sats", 100'000'000}});
    });

    // The program has started it again; once it is up the window recovers by itself.
    program.releaseDaemonStart();
    // The program's wait before the new start runs on the paced clock, the new
    // daemon's own start in real time (long on a busy machine): both go on until
    // it answers, so the paced clock never runs out while it is still starting.
    const auto newDaemonAnswers = [&] {
        try {
            const qint64 pid = program.daemon().get(QStringLiteral("/status")).value("pid", 0);
            return pid > 0 && pid != killed;
        } catch (const std::exception &) {
            return false;
        }
    };
    const QDeadlineTimer realLimit(60000);
    while (!newDaemonAnswers() && !realLimit.hasExpired()) program.clock().skipUntil(newDaemonAnswers, 250, 250);
    ASSERT_TRUE(newDaemonAnswers()) << program.logTail().toStdString();
    ASSERT_TRUE(program.clock().skipUntil(
        [&] { return program.bottomBarLine() == QStringLiteral("All binaries connected"); }, 30000, 250))
        << program.bottomBarLine().toStdString() << "\n"
        << program.logTail().toStdString();
    const Json status = program.daemon().get(QStringLiteral("/status"));
    EXPECT_NE(status.value("pid", 0), killed) << "a new daemon";
    EXPECT_EQ(program.logTail(100000).count(
                  QStringLiteral("/assets/bin/craveld with args [--binary=ridovuvi, --force-backend, --owner-pid=")),
              2)
        << "started again with the boot arguments";
    // The same wallet, read again from the new daemon; the home page stayed.
    EXPECT_EQ(program.daemon().get(QStringLiteral("/state"))["wallets"]["activeWalletId"], walletId);
    ASSERT_TRUE(
        program.clock().skipUntil([&] { return !program.calls(QStringLiteral("WatchWalletData")).empty(); }, 15000))
        << "the wallet is read from the new daemon";
    EXPECT_EQ(locator().get<WalletReaderProvider>()->activeWalletId().value_or(QString()).toStdString(), walletId);
    EXPECT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}, 1000));
    // The new balance, in the frame and on the home page's balance card.
    ASSERT_TRUE(program.waitFor([&] { return balance->confirmedText().startsWith(QStringLiteral("2.5000,0000 BTC")); }))
        << balance->confirmedText().toStdString();
    ASSERT_TRUE(program.waitFor([&] { return total->text() == QStringLiteral("2.5000,0000 BTC"); }))
        << total->text().toStdString();
}

} // namespace
