// The unary HTTP/1.1 transport against the stand-in daemon over loopback: answers
// cut short, resends, time limits, the connect timeout and the daemon owner check.
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/DaemonOwner.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/Http1Client.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/rpcs/transport/TaskTimeLimit.h"
#include "core/rpcs/transport/TransportError.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orchestrator::v1;

namespace {

// The text a call failed with, or "ok".
template <class T>
QString outcome(QCoro::Task<T> call) {
    // The result is thrown away; only how the call ended matters. An exception that does not
    // derive from std::exception passes through to the test.
    try {
        awaitTask(std::move(call));
        return QStringLiteral("ok");
    } catch (const std::exception &e) {
        return errorText(e);
    }
}

// Keeps the outcome of a call that runs while the test drives the clock.
template <class T>
QCoro::Task<void> record(QCoro::Task<T> call, std::shared_ptr<QString> out) {
    // The string stays empty until the call ends, so the tests read an empty string as "still
    // running" and poll for text. The shared pointer lets a detached call write its outcome
    // whether or not the caller still holds the string.
    try {
        co_await std::move(call);
        *out = QStringLiteral("ok");
    } catch (const std::exception &e) {
        *out = errorText(e);
    }
}

// Gives each test its own daemon in a temporary instance, with a client on the port that daemon
// reports. Tests send a first call before they inject a fault, so that a kept connection exists,
// and then clear the counters so that later counts cover only what follows.
class UnaryTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        // The order matters: the port is read from a started daemon, and LocalAuth is pointed at
        // the same directory as the daemon before any call is made.
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir());
        daemon->start();
        LocalAuth::configure(instance.dorvaneDir());
        orchestrator = std::make_shared<OrchestratorRPC>("127.0.0.1", daemon->port());
    }
    void TearDown() override {
        // The owner tables are static state that outlives the fixture; left in place, one test's
        // table would decide the owner check in the next.
        DaemonOwner::setTablesForTest({});
        locator().reset();
    }
    // Asks the daemon afresh on each use, so it can serve as a polling condition.
    int counter(const char *name) { return daemon->counters()[name].get<int>(); }
    void clearCounts() {
        daemon->control("DELETE", "/counters");
        daemon->control("DELETE", "/calls");
    }
    // Moves the fake clock in steps, letting real I/O happen in between.
    static void advance(FakeClock &clock, qint64 ms, qint64 step = 1'000) {
        // The last step is shortened to land exactly on the target: 2'999 in steps of 100 makes 29
        // full steps and one of 99. The clock therefore stops 1 ms before a 3 s limit, and a
        // further advance of 1 reaches it.
        for (qint64 done = 0; done < ms; done += step) {
            clock.advance(std::min(step, ms - done));
            runEventLoopFor(5);
        }
    }

    // Members are destroyed in reverse order: the client goes first, then the daemon, and last the
    // directory the daemon was given.
    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
    std::shared_ptr<OrchestratorRPC> orchestrator;
};

TEST_F(UnaryTransportTest, AnAnswerCutShortFailsAsUnavailableAndTheNextCallGoesOnANewConnection) {
    // This call leaves a connection for the first round and shows the size of a whole answer. With
    // at least 7 bytes, the cut at -1 falls after byte 6 or later, so it never repeats the cut
    // after 5.
    const GetSyncStatusResponse whole = awaitTask(orchestrator->getSyncStatus());
    ASSERT_GT(whole.ByteSizeLong(), 6u) << "the cuts below need a body longer than 5 bytes";
    for (const char *encoding : {"length", "chunked"}) {
        // -1: one byte short of the whole body.
        for (int afterBytes : {0, 1, 5, -1}) {
            const std::string name = std::string(encoding) + ", after " + std::to_string(afterBytes);
            // The fault applies once, so the second call of the round gets a whole answer without
            // the fault being removed.
            daemon->post(
                "/faults/cut",
                {{"method", "GetSyncStatus"}, {"afterBytes", afterBytes}, {"encoding", encoding}, {"times", 1}});
            // The connection the cut call uses was opened earlier, by the first call or by the
            // previous round. The count of 1 below is thus the replacement alone; reuse would
            // leave it at 0.
            clearCounts();
            EXPECT_EQ(outcome(orchestrator->getSyncStatus()),
                      "[unavailable] connection closed before the whole answer arrived")
                << name;
            EXPECT_EQ(daemon->calls("GetSyncStatus").size(), 1u)
                << name << ": never sent again after part of an answer";
            EXPECT_EQ(outcome(orchestrator->getSyncStatus()), "ok") << name;
            EXPECT_EQ(counter("tcpConnections"), 1) << name << ": the cut connection is not reused";
        }
    }
}

TEST_F(UnaryTransportTest, AnIdleConnectionThatTheDaemonClosedIsReplacedAndTheCallRunsOnce) {
    // Leaves an idle connection for the daemon to drop. It is opened before the counters are
    // cleared, so the one connection counted at the end is its replacement.
    awaitTask(orchestrator->getSyncStatus());
    clearCounts();
    daemon->post("/connections/drop", {{"reset", false}});
    EXPECT_EQ(outcome(orchestrator->getSyncStatus()), "ok");
    EXPECT_EQ(daemon->calls("GetSyncStatus").size(), 1u);
    EXPECT_EQ(counter("tcpConnections"), 1);
}

// Two calls sent together, each awaited in its own catch.
QCoro::Task<void> syncAndBinaries(std::shared_ptr<OrchestratorRPC> rpc) {
    // Both calls are started before either is awaited, so they are in flight at the same time.
    auto sync = rpc->getSyncStatus();
    auto binaries = rpc->listBinaries(false);
    std::exception_ptr failure;
    try {
        co_await std::move(sync);
    } catch (...) {
        // Kept rather than rethrown here, so that the second call is awaited to its end as well.
        // If both fail, the first failure is the one reported.
        failure = std::current_exception();
    }
    try {
        co_await std::move(binaries);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

TEST_F(UnaryTransportTest, ACallersLimitAroundSeveralCallsDropsTheirConnectionsAndNamesTheWhole) {
    FakeClock clock;
    awaitTask(orchestrator->getSyncStatus());
    daemon->post("/connections/stall", {{"on", true}});

    auto whole = std::make_shared<QString>();
    // Passed as a callable, not as a started task, so that the calls begin inside the limit that
    // is to cover them.
    auto start = [&] { return syncAndBinaries(orchestrator); };
    detach(record(withTimeLimit(3'000, QStringLiteral("the node's state"), start), whole));
    ASSERT_TRUE(pollUntil([&] { return counter("openConnections") == 2; }, 2'000)) << "both calls are out";
    // One millisecond short of the limit nothing may have ended; the next advance reaches 3'000
    // exactly. The error then carries the label given to the whole, not the name of either call.
    advance(clock, 2'999, 100);
    EXPECT_TRUE(whole->isEmpty()) << whole->toStdString();
    advance(clock, 1);
    ASSERT_TRUE(pollUntil([&] { return !whole->isEmpty(); }, 2'000));
    EXPECT_EQ(*whole, "[deadline_exceeded] the node's state: no answer within 3 s");

    // A stalled daemon reads nothing, so it sees the closes once it reads
    // again; exchanges merely abandoned would get their answers and stay open.
    daemon->post("/connections/stall", {{"on", false}});
    EXPECT_TRUE(pollUntil([&] { return counter("openConnections") == 0; }, 2'000))
        << "both connections were closed at the limit";
    // Dropping the connections must not spoil the client: a later call opens what it needs and
    // succeeds.
    EXPECT_EQ(outcome(orchestrator->getSyncStatus()), "ok");
}

TEST_F(UnaryTransportTest, ACallThatGetsNoAnswerFailsAtItsOwnLimitOrAtTheDefaultAndIsNotSentAgain) {
    FakeClock clock;
    awaitTask(orchestrator->getSyncStatus());
    daemon->post("/connections/stall", {{"on", true}});
    // Cleared after the first call, whose connection the short call takes over uncounted. The time
    // limit closes that connection, so ListBinaries has to open the single one counted below.
    clearCounts();

    auto shortCall = std::make_shared<QString>();
    // The limit applies to calls started inside the callable and replaces the default of 120 s,
    // which the second call runs into.
    detach(record(withUnaryTimeLimit(2'000, [&] { return orchestrator->getSyncStatus(); }), shortCall));
    advance(clock, 1'999, 100);
    EXPECT_TRUE(shortCall->isEmpty()) << shortCall->toStdString();
    advance(clock, 1);
    ASSERT_TRUE(pollUntil([&] { return !shortCall->isEmpty(); }, 2'000));
    EXPECT_EQ(*shortCall, "[deadline_exceeded] GetSyncStatus: no answer within 2 s");

    auto defaultCall = std::make_shared<QString>();
    detach(record(orchestrator->listBinaries(), defaultCall));
    // With the default step this is 119 steps, each followed by 5 ms of event loop: two minutes of
    // clock time pass in under a second of waiting.
    advance(clock, 119'000);
    EXPECT_TRUE(defaultCall->isEmpty()) << defaultCall->toStdString();
    advance(clock, 1'000);
    ASSERT_TRUE(pollUntil([&] { return !defaultCall->isEmpty(); }, 2'000));
    EXPECT_EQ(*defaultCall, "[deadline_exceeded] ListBinaries: no answer within 120 s");
    EXPECT_EQ(counter("tcpConnections"), 1) << "the second call's one connection; nothing was sent again";

    daemon->post("/connections/stall", {{"on", false}});
    EXPECT_EQ(outcome(orchestrator->getSyncStatus()), "ok");
}

TEST_F(UnaryTransportTest, CallsInFlightTogetherEachFailAtTheirOwnLimitAndOneAnsweredInTimeStaysAnswered) {
    FakeClock clock;
    awaitTask(orchestrator->getSyncStatus());
    // ListBinaries is held far past the test; GetSyncStatus answers at once.
    daemon->post("/faults", {{"method", "ListBinaries"}, {"delayMs", 600'000}});
    clearCounts();
    // Each call has its own outcome string; an endedAtMs of -1 means its end has not been seen
    // yet.
    struct Call {
        const char *name;
        int limitMs;
        bool answered;
        std::shared_ptr<QString> outcome = std::make_shared<QString>();
        qint64 endedAtMs = -1;
    };
    // Started in this order: deadlines out of order, an earlier one after a later.
    std::vector<Call> calls = {
        {"slow 5 s", 5'000, false}, {"slow 1 s", 1'000, false}, {"answered, 3 s", 3'000, true},
        {"slow 2 s", 2'000, false}, {"slow 4 s", 4'000, false},
    };
    for (Call &call : calls) {
        auto start = [&] {
            return call.answered ? record(orchestrator->getSyncStatus(), call.outcome)
                                 : record(orchestrator->listBinaries(), call.outcome);
        };
        detach(withUnaryTimeLimit(call.limitMs, start));
    }
    // The answer must arrive before the clock moves, or its 3 s limit could expire first. The slow
    // calls must also have reached the daemon, so that their limits run out on requests already
    // sent.
    ASSERT_TRUE(pollUntil([&] { return !calls[2].outcome->isEmpty(); }, 5'000));
    ASSERT_TRUE(pollUntil([&] { return daemon->calls("ListBinaries").size() == 4u; }, 5'000)) << "all four are out";
    // Notes the first step at which each outcome appears. The clock has not moved before this
    // loop, so a 2 s limit shows as 2'000, and one that fires late shows a larger value. Running
    // on to 6'000 leaves room to see the 5 s call end late.
    for (qint64 at = 100; at <= 6'000; at += 100) {
        advance(clock, 100, 100);
        for (Call &call : calls) {
            if (call.endedAtMs < 0 && !call.outcome->isEmpty()) call.endedAtMs = clock.elapsedMs();
        }
    }
    for (const Call &call : calls) {
        if (call.answered) {
            EXPECT_EQ(*call.outcome, "ok") << call.name;
            EXPECT_EQ(call.endedAtMs, 100) << call.name << ": seen at the first step";
        } else {
            EXPECT_EQ(
                *call.outcome,
                QStringLiteral("[deadline_exceeded] ListBinaries: no answer within %1 s").arg(call.limitMs / 1000))
                << call.name;
            EXPECT_EQ(call.endedAtMs, call.limitMs) << call.name;
        }
    }
    EXPECT_EQ(daemon->calls("ListBinaries").size(), 4u) << "nothing was sent again";

    daemon->control("DELETE", "/faults");
    EXPECT_EQ(outcome(orchestrator->listBinaries()), "ok");
}

TEST_F(UnaryTransportTest, ADaemonPortOfAnotherUserGetsNoTokenOnEitherTransport) {
    QTemporaryDir dir;
    // Writes a one-row socket table in the layout of Linux's /proc/net/tcp, naming the daemon's
    // port and the given owner. The port is four upper-case hex digits: 8080 becomes 1F90. Each
    // use overwrites the same file, which is flushed when the lambda returns, before the next call
    // looks at it.
    auto table = [&](uint uid) {
        QFile file(dir.filePath(QStringLiteral("tcp")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n");
        file.write(
            QStringLiteral("   0: 0100007F:%1 00000000:0000 0A 00000000:00000000 00:00000000 00000000 %2 0 4242 1\n")
                .arg(daemon->port(), 4, 16, QLatin1Char('0'))
                .arg(uid)
                .toUpper()
                .toLatin1());
        DaemonOwner::setTablesForTest({file.fileName()});
    };
    const QString refusal = DaemonOwner::refusalText(quint16(daemon->port()));
    EXPECT_EQ(refusal,
              QStringLiteral("The daemon on port %1 belongs to another user; refusing to send it the credentials")
                  .arg(daemon->port()));

    // One above the test's own user id, so the table names a different user whoever runs the test.
    table(geteuid() + 1);
    clearCounts();
    EXPECT_EQ(outcome(orchestrator->getSyncStatus()), refusal);
    EXPECT_EQ(outcome(orchestrator->getSyncStatus()), refusal) << "every call";
    QString streamError;
    // The stream has no task to await; its refusal arrives through the error callback, so the test
    // polls for the text.
    auto sub = orchestrator->watchSyncStatus().listen([](const WatchSyncStatusResponse &) {},
                                                      [&](std::exception_ptr e) { streamError = errorText(e); }, [] {});
    ASSERT_TRUE(pollUntil([&] { return !streamError.isEmpty(); }));
    EXPECT_EQ(streamError, refusal);
    EXPECT_TRUE(daemon->calls().empty()) << "no request, so no token, reached the daemon";
    // Requests are counted per HTTP version, so the sum covers the unary calls and the stream.
    EXPECT_EQ(daemon->counters()["requests"]["1.1"].get<int>() + daemon->counters()["requests"]["2"].get<int>(), 0);

    // The same client works as soon as the table names its own user: the refusal is not remembered
    // from call to call.
    table(geteuid());
    EXPECT_EQ(outcome(orchestrator->getSyncStatus()), "ok");
}

// Not against the stand-in: a listener whose backlog is full never completes a
// handshake, the kernel drops the SYNs.
TEST(UnaryTransportConnect, AListenerThatNeverAcceptsGivesTheConnectErrorAtTheConnectTimeout) {
    // No port is set in the address, so bind picks a free one and getsockname reads it back.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::vector<int> fillers;
    // On Linux even a backlog of 0 lets a connection into the queue, so these sockets fill it
    // first. They are non-blocking because connect would otherwise hang on the ones that no longer
    // fit.
    for (int i = 0; i < 3; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
        fillers.push_back(s);
    }

    Http1Client::Options options;
    options.connectTimeoutMs = 300;
    ConnectTransport transport(QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port)),
                               std::make_shared<Http1Client>(options));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(outcome(transport.unaryRaw("/svc.v1.S/M", QByteArray())), "Connection attempt timed out after 0.3 s");
    // This test runs on real time. The lower bound allows for a timer firing slightly early; the
    // upper one shows that the 300 ms connect timeout ended the attempt and not some longer limit.
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_LT(timer.elapsed(), 2'000);

    // The fillers stay open until the attempt is over, because they are what keeps the queue full.
    for (int s : fillers) ::close(s);
    ::close(listener);
}

} // namespace
