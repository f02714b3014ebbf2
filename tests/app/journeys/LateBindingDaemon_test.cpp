// Our daemon runs but has not bound its port yet (a wrapper that waits before
// it runs the daemon), and meanwhile another program of the same user takes
// the port, with the cookie of an earlier run on disk: at a first start, and
// in the 2 s after our daemon was killed. That program is sent nothing, not
// one request, while it holds the port; once it has gone and our daemon holds
// the port, the program calls our daemon and the window carries on.
#include "tests/support/WebServerOnPort.h"
#include "tests/support/program/StartedProgram.h"

#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/Polling.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

struct Moment {
    const char *name;
    // Until our daemon has been started and is held back, the port free.
    std::function<void(StartedProgram &)> reach;
};

class LateBindingDaemonJourney : public ::testing::TestWithParam<Moment> {};

// The pid of the daemon the program runs, 0 for none.
qint64 craveldPid() {
    const auto binaries = locator().maybeGet<BinaryProvider>();
    if (!binaries) return 0;
    for (const BinaryPtr &b : binaries->binaries()) {
        if (b->type() != orchestrator::v1::BINARY_TYPE_CRAVELD) continue;
        const auto record = binaries->processManager().process(b->name());
        return record ? record->pid : 0;
    }
    return 0;
}

TEST_P(LateBindingDaemonJourney, AnotherProgramOnThePortMeanwhileIsSentNothingAndOurDaemonIsCalledOnceItBinds) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    program.prepareDaemonState([](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    });
    // The cookie of that earlier run stays: the token is at hand all along.
    ASSERT_TRUE(QFile::exists(QDir(program.instance().dorvaneDir()).filePath(QStringLiteral(".auth.cookie"))));
    const int port = instancePort();
    GetParam().reach(program);
    if (::testing::Test::HasFatalFailure()) return;
    const qint64 ours = craveldPid();
    ASSERT_GT(ours, 0);

    WebServerOnPort server(program.instance().base() + QStringLiteral("/web-server.log"));
    ASSERT_TRUE(server.start(port));
    // Ten seconds of the program's time with our daemon running but not on
    // its port (the boot's probes, the providers' polls and streams come
    // round several times), within a bound of real time.
    const qint64 skippedBefore = program.clock().skipped();
    const QDeadlineTimer heldLimit(30'000);
    while (program.clock().skipped() - skippedBefore < 10'000 && !heldLimit.hasExpired())
        program.clock().skipUntil([] { return false; }, 500, 500);
    EXPECT_EQ(craveldPid(), ours) << "our daemon still waits to run";
    EXPECT_EQ(server.requests(), 0) << "the program that holds the port was sent nothing";
    server.stop();

    // Our daemon binds now (the process we started runs the stand-in in its
    // place): it is called, and the window carries on. The stand-in's start
    // takes real time, however long the machine needs; then the program calls
    // it within its poll or its stream's backoff, on the program's clock. Its
    // binaries come by the poll or by the stream, whichever reaches it first
    // (the poll stops once the stream flows), and the restarted stand-in's
    // call log holds only what reached it.
    const auto readyLines = [&] { return program.daemonOutput().count(QStringLiteral("\nlistening 127.0.0.1:")); };
    const qsizetype readyBefore = readyLines();
    program.releaseDaemonStart();
    const auto oursListens = [&] {
        try {
            return readyLines() > readyBefore &&
                   program.daemon().get(QStringLiteral("/status")).value("pid", 0) == ours;
        } catch (const std::exception &) {
            return false;
        }
    };
    ASSERT_TRUE(pollUntil(oursListens, 120'000)) << program.logTail().toStdString();
    const auto oursCalled = [&] {
        try {
            return !program.calls(QStringLiteral("ListBinaries")).empty() ||
                   !program.calls(QStringLiteral("WatchBinaries")).empty();
        } catch (const std::exception &) {
            return false;
        }
    };
    ASSERT_TRUE(program.clock().skipUntil(oursCalled, 120'000, 250)) << program.logTail().toStdString();
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}, 30'000)) << program.logTail().toStdString();
    EXPECT_EQ(server.requests(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LateBindingDaemonJourney,
    ::testing::Values(Moment{"AtTheFirstStart",
                             [](StartedProgram &program) {
                                 program.holdDaemonStart();
                                 ASSERT_TRUE(program.openWindow(QSize(1300, 800)));
                                 ASSERT_TRUE(program.clock().skipUntil([] { return craveldPid() > 0; }, 20'000, 100))
                                     << program.logTail().toStdString();
                             }},
                      Moment{"AfterACrash",
                             [](StartedProgram &program) {
                                 ASSERT_TRUE(program.openHome(QSize(1300, 800)));
                                 const qint64 killed = program.daemon().get(QStringLiteral("/status")).value("pid", 0);
                                 ASSERT_GT(killed, 0);
                                 program.holdDaemonStart();
                                 ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0);
                                 // Started again 2 s later, and held back.
                                 ASSERT_TRUE(program.clock().skipUntil(
                                     [&] { return craveldPid() > 0 && craveldPid() != killed; }, 20'000, 100))
                                     << program.logTail().toStdString();
                                 ASSERT_TRUE(
                                     pollUntil([&] { return !WebServerOnPort::accepts(instancePort()); }, 10'000));
                             }}),
    [](const ::testing::TestParamInfo<Moment> &info) { return std::string(info.param.name); });

} // namespace
