#include "core/rpcs/transport/DaemonAdmission.h"

#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/HttpClients.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/LocalHttpServer.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class DaemonAdmissionTest : public ::testing::Test {
protected:
    void TearDown() override { DaemonAdmission::reset(); }
};

TEST_F(DaemonAdmissionTest, AGuardedLoopbackPortIsSentNothingUntilAdmittedAndOtherPortsAndHostsAlways) {
    DaemonAdmission::guard(30400);
    struct Case {
        const char *url;
        bool refused;
    };
    for (const Case c : {Case{"http://127.0.0.1:30400/orchestrator.v1.OrchestratorService/ListBinaries", true},
                         Case{"http://localhost:30400/x", true}, Case{"http://[::1]:30400/x", true},
                         Case{"http://127.0.0.1:30401/x", false}, Case{"http://192.0.2.7:30400/x", false},
                         Case{"http://127.0.0.1/x", false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(DaemonAdmission::refusal(QUrl(QString::fromLatin1(c.url))).has_value(), c.refused);
    }
    const QUrl daemon(QStringLiteral("http://127.0.0.1:30400/x"));
    // Read as a daemon still on its way up, as a refused connection is, not as a fault.
    const auto refused = DaemonAdmission::refusal(daemon);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(isExpectedBootError(std::make_exception_ptr(*refused)));
    DaemonAdmission::admit(30400, ::getpid());
    EXPECT_FALSE(DaemonAdmission::refusal(daemon));
    DaemonAdmission::admit(30400, 0);
    EXPECT_TRUE(DaemonAdmission::refusal(daemon));
    // A verdict on a port nobody guards guards nothing.
    DaemonAdmission::admit(30500, 0);
    EXPECT_FALSE(DaemonAdmission::refusal(QUrl(QStringLiteral("http://127.0.0.1:30500/x"))));
    DaemonAdmission::reset();
    EXPECT_FALSE(DaemonAdmission::refusal(daemon));
}

// A refusal is told by its kind, not by its words: reworded, it is still one;
// a failure that merely quotes a refusal's words is not.
TEST_F(DaemonAdmissionTest, ARefusalIsToldByItsKindWhateverItsWords) {
    struct Case {
        const char *text;
        TransportError::Kind kind;
        bool refusal;
    };
    for (const Case &c : {Case{"something else entirely", TransportError::Kind::notOurDaemon, true},
                          Case{"no words we know", TransportError::Kind::otherUser, true},
                          Case{"port 30400 does not accept connections from us until our daemon holds it",
                               TransportError::Kind::failure, false}}) {
        SCOPED_TRACE(c.text);
        const auto error = std::make_exception_ptr(TransportError(QString::fromLatin1(c.text), c.kind));
        EXPECT_EQ(DaemonAdmission::isRefusal(error), c.refusal);
        if (c.refusal) EXPECT_TRUE(isExpectedBootError(error)) << "waited out quietly, as a daemon on its way up";
    }
}

// Over real loopback sockets: with the port guarded, a listener that the
// admitted process does not hold (another program that took the port while
// our daemon was on its way up, or just after it ended) is sent nothing, by
// every client of ours; the one our process holds is called.
TEST_F(DaemonAdmissionTest, OnlyAListenerHeldByTheAdmittedProcessIsSentAnything) {
    LocalHttpServer server;
    server.answer = [](const LocalHttpServer::Request &) {
        return LocalHttpServer::Response{200, "application/json", "{}"};
    };
    const quint16 port = server.port();
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    DaemonAdmission::guard(port);

    struct Case {
        const char *name;
        qint64 admitted;
        bool sent;
    };
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    for (const Case &c : {Case{"none admitted", 0, false}, Case{"another process admitted", other.processId(), false},
                          Case{"the listener's process admitted", ::getpid(), true}}) {
        for (const bool streaming : {false, true}) {
            // The test server speaks HTTP/1 only: HTTP/2 is tried where it must be held back.
            if (streaming && c.sent) continue;
            SCOPED_TRACE(std::string(c.name) + (streaming ? " (http/2)" : " (http/1)"));
            DaemonAdmission::admit(port, c.admitted);
            const qsizetype before = server.requests.size();
            auto client = streaming ? streamingHttpClient() : closableUnaryHttpClient();
            HttpRequest request;
            request.url = url;
            request.body = "{}";
            std::exception_ptr failure;
            try {
                awaitTask(HttpExchange::readAll(client->start(request)), 10'000);
            } catch (...) {
                failure = std::current_exception();
            }
            client->close();
            if (c.sent) {
                EXPECT_FALSE(failure);
                EXPECT_EQ(server.requests.size(), before + 1);
            } else {
                EXPECT_TRUE(DaemonAdmission::isRefusal(failure));
                EXPECT_EQ(server.requests.size(), before) << "nothing reached the listener";
            }
        }
    }
    other.kill();
    other.waitForFinished();
}

} // namespace
