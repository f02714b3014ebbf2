// Another program of the same user listens on the daemon's port (a web
// server started by hand) when the program starts: the program takes it for
// no daemon, starts nothing while it holds the port, says so in the bottom
// bar with the port's number and once in debug.log; when that program ends,
// the program starts its own daemon and the window comes up against it.
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Instance.h"
#include "tests/support/Polling.h"

#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

bool accepts(int port) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    return socket.waitForConnected(200);
}

TEST(PortConflictJourney, AWebServerOnThePortIsNeverTakenForTheDaemonAndTheBottomBarSaysSoUntilItGoes) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    const int port = instancePort();
    QProcess server;
    server.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(port),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(server.waitForStarted(10'000));
    ASSERT_TRUE(pollUntil([&] { return accepts(port); }, 20'000)) << server.readAllStandardError().toStdString();

    ASSERT_TRUE(program.openWindow());
    const QString shown = QStringLiteral("Port %1 is taken by another program").arg(port);
    ASSERT_TRUE(program.clock().skipUntil([&] { return program.bottomBarLine().startsWith(shown); }, 20'000, 250))
        << program.bottomBarLine().toStdString() << "\n"
        << program.logTail().toStdString();
    EXPECT_TRUE(program.bottomBarLine().contains(QStringLiteral("python3"))) << program.bottomBarLine().toStdString();

    // A minute of the program's time with the port held: nothing started,
    // nothing adopted, one warning that names the port and the program.
    program.clock().skipUntil([] { return false; }, 60'000, 1'000);
    const QString log = program.logTail(100000);
    EXPECT_FALSE(log.contains(QStringLiteral("/assets/bin/craveld with args"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("answers on port"))) << "never taken for the daemon";
    EXPECT_EQ(log.count(QStringLiteral("level=warning msg=\"Craveld: port %1 is taken by python3").arg(port)), 1)
        << log.toStdString();
    EXPECT_TRUE(program.bottomBarLine().startsWith(shown));

    server.kill();
    server.waitForFinished(10'000);
    ASSERT_TRUE(pollUntil([&] { return !accepts(port); }, 10'000));
    // The program's next look at the port starts its daemon; the daemon's own
    // start runs in real time.
    const auto started = [&] {
        return program.logTail(100000).contains(QStringLiteral("/assets/bin/craveld with args"));
    };
    ASSERT_TRUE(program.clock().skipUntil(started, 15'000, 250)) << program.logTail().toStdString();
    program.daemon();
    ASSERT_TRUE(program.waitFor([&] { return !program.bottomBarLine().startsWith(shown); }, 30'000))
        << program.bottomBarLine().toStdString();
    EXPECT_TRUE(program.logTail(100000).contains(QStringLiteral("bootBackendManagedSidechain: craveld is ready")))
        << "the boot carried on with the daemon it started";
}

} // namespace
