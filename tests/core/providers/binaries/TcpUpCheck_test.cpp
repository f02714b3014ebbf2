#include "core/providers/binaries/TcpUpCheck.h"

#include "tests/support/AwaitTask.h"

#include <QTcpServer>
#include <gtest/gtest.h>

TEST(TcpUpCheckTest, UpOnlyWhileSomethingListens) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const int port = server.serverPort();
    EXPECT_TRUE(awaitTask(tcpUpCheck(port)));
    server.close();
    EXPECT_FALSE(awaitTask(tcpUpCheck(port)));
}
