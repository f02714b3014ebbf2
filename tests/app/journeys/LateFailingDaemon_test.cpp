// Each daemon the program starts stays up past its start's window (the
// program has named it in its pid file) and then exits with its own words (a
// data folder it cannot open, found a moment in): the waiting page says it in the daemon's
// words, as for a daemon that fails at once, and never that another daemon
// superseded it.
#include "tests/support/program/StartedProgram.h"

#include <gtest/gtest.h>

namespace {

TEST(LateFailingDaemonJourney, TheWaitingPageSaysWhyInTheDaemonsOwnWords) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    program.failDaemonStartsLate();
    ASSERT_TRUE(program.openWindow(StartedProgram::kSmallWindow));
    const QString words = QStringLiteral("craveld: cannot open its data folder");
    const auto told = [&] {
        for (const QString &t : program.shownTexts())
            if (t.contains(words)) return true;
        return false;
    };
    // Within ten seconds of the program's time, however long the machine takes.
    EXPECT_TRUE(program.clock().skipUntil(told, 10'000, 100))
        << program.shownTexts().join(QLatin1Char('\n')).toStdString() << "\n"
        << program.logTail().toStdString();
    for (const QString &t : program.shownTexts())
        EXPECT_FALSE(t.contains(QStringLiteral("superseded"))) << t.toStdString();
    EXPECT_FALSE(program.showsText(QStringLiteral("Set up your wallet")));
}

} // namespace
