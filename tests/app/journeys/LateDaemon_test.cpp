// The daemon the program starts is held back at the first start: its
// executable fails for a while, or it runs but answers only after the boot's
// 15 s. Once it answers, the window shows the wallet's balance and the whole
// stack connected, without a restart of the program.
#include "tests/support/program/StartedProgram.h"

#include "ui/frame/nav/BalanceDisplay.h"

#include <QDeadlineTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

struct HeldBack {
    const char *name;
    std::function<void(StartedProgram &)> holdBack;
    std::function<void(StartedProgram &)> letGo;
    // What debug.log says once the boot's own start has failed.
    QString failure;
};

class LateDaemonJourney : public ::testing::TestWithParam<HeldBack> {};

TEST_P(LateDaemonJourney, TheBootGoesOnOnceTheDaemonAnswersAndTheHomePageShowsTheBalance) {
    const HeldBack &held = GetParam();
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    program.prepareDaemonState([](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
        daemon.post(QStringLiteral("/state/node/fund"), Json{{"sats", 150'000'000}});
    });
    held.holdBack(program);
    ASSERT_TRUE(program.openWindow(QSize(1300, 800)));
    const auto failed = [&] { return program.logTail(1'000'000).contains(held.failure); };
    ASSERT_TRUE(program.clock().skipUntil(failed, 30'000, 250)) << program.logTail().toStdString();
    // The provider's next starts fail (or wait) too, a while longer.
    program.clock().skip(5'000);

    held.letGo(program);
    // The daemon's own start runs in real time, the program's retries on its clock.
    // Its ready line is read first, so a look never waits for a daemon not yet up.
    const auto answers = [&] {
        int port = 0;
        int control = 0;
        for (const QString &line : program.daemonOutput().split(QLatin1Char('\n')))
            StandinDaemon::parseReadyLine(line, &port, &control);
        if (port == 0) return false;
        try {
            return program.daemon().get(QStringLiteral("/status")).value("pid", 0) > 0;
        } catch (const std::exception &) {
            return false;
        }
    };
    const QDeadlineTimer realLimit(60'000);
    while (!answers() && !realLimit.hasExpired()) program.clock().skipUntil(answers, 250, 250);
    ASSERT_TRUE(answers()) << program.logTail().toStdString() << "\nthe daemon's output:\n"
                           << program.daemonOutput().right(4000).toStdString();

    // The window open all along comes to the home page by itself.
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}, 30'000)) << program.logTail().toStdString();
    ASSERT_TRUE(program.waitForStack()) << program.bottomBarLine().toStdString() << "\n"
                                        << program.logTail().toStdString();
    auto *balance = program.waitForWidget<BalanceDisplay>(QStringLiteral("balanceDisplay"));
    ASSERT_TRUE(balance);
    EXPECT_TRUE(program.waitFor([&] { return balance->confirmedText().startsWith(QStringLiteral("1.5000,0000 BTC")); }))
        << balance->confirmedText().toStdString();
    const QString log = program.logTail(1'000'000);
    EXPECT_EQ(log.count(QStringLiteral("bootBackendManagedSidechain: starting backend state watch")), 1)
        << program.logTail().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    HeldBackDaemons, LateDaemonJourney,
    ::testing::Values(
        HeldBack{"FailsItsFirstStarts", [](StartedProgram &p) { p.failDaemonStarts(); },
                 [](StartedProgram &p) { p.letDaemonStart(); }, QStringLiteral("bootBackendManagedSidechain failed: ")},
        HeldBack{"AnswersAfterTheBootsLimit", [](StartedProgram &p) { p.holdDaemonStart(); },
                 [](StartedProgram &p) { p.releaseDaemonStart(); },
                 QStringLiteral("bootBackendManagedSidechain failed: craveld did not become ready after 15s")}),
    [](const ::testing::TestParamInfo<HeldBack> &info) { return std::string(info.param.name); });

} // namespace
