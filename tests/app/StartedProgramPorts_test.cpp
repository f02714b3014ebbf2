// The test program's own start: a stand-in whose instance port was taken
// between the probe and its bind moves to another port before the program
// reads it.
#include "core/utils/Instance.h"
#include "tests/support/program/StartedProgram.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

TEST(StartedProgramPorts, AnInstancePortTakenMeanwhileMovesTheStandinToAnotherPort) {
    StartedProgram program;
    const int taken = instancePort();
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, quint16(taken)));
    StandinDaemon &daemon = program.startDaemon();
    EXPECT_NE(instancePort(), taken);
    EXPECT_EQ(daemon.port(), instancePort());
    EXPECT_EQ(daemon.get(QStringLiteral("/status")).value("port", 0), instancePort());
}

} // namespace
