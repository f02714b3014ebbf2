#include "core/providers/binaries/TcpUpCheck.h"

#include "core/rpcs/transport/LocalAuth.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

TEST(TcpUpCheckTest, UpOnlyWhileSomethingListens) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    EXPECT_TRUE(awaitTask(tcpUpCheck(port)));
    server.close();
    EXPECT_FALSE(awaitTask(tcpUpCheck(port)));
}

// Only a listener of this user that answers one call made with our token is
// our daemon; one that only accepts connections (any other program) is not.
TEST(TcpUpCheckTest, OnlyAListenerThatAnswersTheOrchestratorWithOurTokenIsTheDaemon) {
    TempInstance instance;
    StandinDaemon daemon(instance.dorvaneDir());
    daemon.start();
    LocalAuth::configure(instance.dorvaneDir());
    LocalAuth::invalidate();
    const auto classify = [](int port) {
        return awaitTask(daemonOnPort(port, [port] { return orchestratorAnswers(port); }));
    };
    EXPECT_EQ(classify(daemon.port()), PortAnswer::Ours);

    // A web server: it answers HTTP, not the orchestrator.
    auto other = std::make_unique<LocalHttpServer>();
    other->answer = [](const LocalHttpServer::Request &) {
        return LocalHttpServer::Response{404, "text/html", "<h1>Not Found</h1>"};
    };
    EXPECT_EQ(classify(other->port()), PortAnswer::Taken);
    EXPECT_EQ(other->requests.size(), 1) << "asked once";

    // Another daemon's token (another instance's folder) gets no answer either.
    TempInstance elsewhere;
    LocalAuth::configure(elsewhere.dorvaneDir());
    LocalAuth::invalidate();
    EXPECT_EQ(classify(daemon.port()), PortAnswer::Taken);

    const quint16 closed = other->port();
    other.reset();
    EXPECT_EQ(classify(closed), PortAnswer::Silent);
    LocalAuth::invalidate();
}
