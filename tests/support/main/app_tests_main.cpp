#include "ui/shell/VeskApplication.h"

#include <gtest/gtest.h>

#include "tests/support/ProgramEnd.h"

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's own application object, with its last-resort catch.
    VeskApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A caller whose dialog or menu went away with the last test's window
    // resumes on a later turn of the loop, and a call still in flight ends
    // once its daemon is gone: let them, so none is left waiting.
    settleCallsInFlight();
    return result;
}
