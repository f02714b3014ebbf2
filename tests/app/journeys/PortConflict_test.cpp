// The daemon the program started dies, and before the program starts it
// again another program of the same user (a web server started by hand)
// takes its port: the program takes it for no daemon, starts nothing while it
// holds the port, says so in the bottom bar with the port's number and once
// in debug.log; when that program ends, the program starts its own daemon
// again and the window recovers by itself.
#include "tests/support/WebServerOnPort.h"
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Instance.h"
#include "tests/support/Polling.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/widgets/core/VeskSvgView.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(PortConflictJourney, AWebServerOnThePortIsNeverTakenForTheDaemonAndTheBottomBarSaysSoUntilItGoes) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    program.prepareDaemonState([](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    });
    ASSERT_TRUE(program.openHome(QSize(1300, 800)));
    ASSERT_TRUE(program.waitForStack());
    const int port = instancePort();
    const qint64 killed = program.daemon().get(QStringLiteral("/status")).value("pid", 0);
    ASSERT_GT(killed, 0);

    // The daemon dies; a start of it waits until the web server has the port.
    program.holdDaemonStart();
    ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
    ASSERT_TRUE(pollUntil([&] { return !WebServerOnPort::accepts(port); }, 10'000));
    WebServerOnPort server(program.instance().base() + QStringLiteral("/web-server.log"));
    ASSERT_TRUE(server.start(port));
    program.releaseDaemonStart();

    const QString shown =
        QStringLiteral("Port %1 is taken by another program: python3 (pid %2)").arg(port).arg(server.pid());
    // The look at the port is real work (its owner, a call to it): on a busy
    // machine it may take longer than any stretch of the program's time, so
    // the wait is bounded in real time.
    const auto conflictShown = [&] { return program.bottomBarLine() == shown; };
    const QDeadlineTimer shownLimit(60'000);
    while (!conflictShown() && !shownLimit.hasExpired()) program.clock().skipUntil(conflictShown, 250, 250);
    ASSERT_TRUE(conflictShown()) << program.bottomBarLine().toStdString() << "\n" << program.logTail().toStdString();
    EXPECT_EQ(program.bottomBar()->monitor()->icon()->tint(), QColor::fromRgba(BottomNavViewModel::kRed));

    // A minute of the program's time with the port held: nothing started,
    // nothing taken for the daemon, one warning naming the port and the program.
    const auto starts = [&] {
        return program.logTail(1'000'000).count(QStringLiteral("/assets/bin/craveld with args"));
    };
    const int startsBefore = starts();
    program.clock().skipUntil([] { return false; }, 60'000, 1'000);
    const QString log = program.logTail(1'000'000);
    EXPECT_EQ(starts(), startsBefore) << program.logTail().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("answers on port"))) << "never taken for the daemon";
    EXPECT_EQ(log.count(QStringLiteral("level=warning msg=\"Craveld: port %1 is taken by python3").arg(port)), 1)
        << program.logTail().toStdString();
    EXPECT_EQ(program.bottomBarLine(), shown);
    EXPECT_EQ(server.requests(), 0) << "the web server was sent nothing";

    server.stop();
    // The program's next look at the port starts its daemon, whose own start
    // runs in real time.
    const auto newDaemonAnswers = [&] {
        try {
            const qint64 pid = program.daemon().get(QStringLiteral("/status")).value("pid", 0);
            return pid > 0 && pid != killed;
        } catch (const std::exception &) {
            return false;
        }
    };
    const QDeadlineTimer realLimit(60'000);
    while (!newDaemonAnswers() && !realLimit.hasExpired()) program.clock().skipUntil(newDaemonAnswers, 250, 250);
    ASSERT_TRUE(newDaemonAnswers()) << program.logTail().toStdString();
    EXPECT_EQ(starts(), startsBefore + 1);
    ASSERT_TRUE(program.clock().skipUntil(
        [&] { return program.bottomBarLine() == QStringLiteral("All binaries connected"); }, 30'000, 250))
        << program.bottomBarLine().toStdString() << "\n"
        << program.logTail().toStdString();
}

} // namespace
