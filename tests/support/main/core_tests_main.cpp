#include <QCoreApplication>
#include <gtest/gtest.h>

#include "tests/support/ProgramEnd.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A call still in flight when the last test ended ends once its daemon is
    // gone: let it, so none is left waiting.
    settleCallsInFlight();
    return result;
}
