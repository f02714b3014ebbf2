// The daemon's saved state is damaged while nothing runs (a disk fault, a
// half-restored backup). The daemon the program starts refuses to start over
// it rather than replace it with an empty one; the window tells the person
// why, naming the file that is kept, instead of opening "Set up your wallet"
// as if nothing had been there, and the file survives.
#include "tests/support/program/StartedProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(DamagedStateJourney, TheDaemonsReasonShowsInTheWindowAndTheSavedStateSurvives) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    program.prepareDaemonState([](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    });
    const QString stateFile =
        QFileInfo(program.instance().dorvaneDir()).dir().filePath(QStringLiteral("craveld-standin/state.json"));
    ASSERT_TRUE(QFileInfo::exists(stateFile));
    const QByteArray damaged = "{\"format\": \"craveld-standin-state\", \"wallets\": ";
    {
        QFile f(stateFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    ASSERT_TRUE(program.openWindow(StartedProgram::kSmallWindow));
    const QString reason = QStringLiteral("saved state %1 is unusable").arg(stateFile);
    const bool shown = program.waitFor(
        [&] {
            for (const QString &t : program.shownTexts())
                if (t.contains(reason)) return true;
            return false;
        },
        20000);
    EXPECT_TRUE(shown) << program.shownTexts().join(QLatin1Char('\n')).toStdString() << "\n"
                       << program.logTail().toStdString();
    EXPECT_FALSE(program.showsText(QStringLiteral("Set up your wallet")));
    QFile f(stateFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged) << "the saved state is kept as it was";
}

} // namespace
