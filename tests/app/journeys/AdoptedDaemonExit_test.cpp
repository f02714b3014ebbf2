// A daemon of this user already runs on the port when the program starts (an
// earlier run's, still up): the program takes it over. When it dies, the
// bottom bar turns at its exit, not after the state mirror's failed polls,
// and the program starts its own daemon 2 s later, as for one it started.
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Instance.h"

#include <QDeadlineTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(AdoptedDaemonExitJourney, TheBarTurnsAtItsExitAndOurOwnDaemonFollows) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    StandinDaemon::Options o;
    o.heartbeatMs = 1000;
    o.extraArgs << QStringLiteral("--port") << QString::number(instancePort());
    StandinDaemon earlier(program.instance().dorvaneDir(), o);
    earlier.start();
    earlier.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    ASSERT_TRUE(program.openHome(QSize(1300, 800)));
    ASSERT_TRUE(program.waitForStack()) << program.bottomBarLine().toStdString() << "\n"
                                        << program.logTail().toStdString();

    const qint64 killed = earlier.pid();
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
    // Within a second of the program's time: its exit, not the polls, turns the bar.
    const auto turned = [&] { return program.bottomBarLine() != QStringLiteral("All binaries connected"); };
    EXPECT_TRUE(program.clock().skipUntil(turned, 1'000, 50)) << program.logTail().toStdString();

    const auto oursAnswers = [&] {
        try {
            const qint64 pid = program.daemon().get(QStringLiteral("/status")).value("pid", 0);
            return pid > 0 && pid != killed;
        } catch (const std::exception &) {
            return false;
        }
    };
    // Started 2 s after the exit on the program's clock; its own start runs in real time.
    const QDeadlineTimer realLimit(60'000);
    while (!oursAnswers() && !realLimit.hasExpired()) program.clock().skipUntil(oursAnswers, 250, 250);
    ASSERT_TRUE(oursAnswers()) << program.logTail().toStdString();
    EXPECT_TRUE(program.logTail(1'000'000).contains(
        QStringLiteral("/assets/bin/craveld with args [--binary=ridovuvi, --force-backend, --owner-pid=")))
        << "our own, with the boot's arguments";
    ASSERT_TRUE(program.clock().skipUntil(
        [&] { return program.bottomBarLine() == QStringLiteral("All binaries connected"); }, 30'000, 250))
        << program.bottomBarLine().toStdString();
}

} // namespace
