// The daemon's saved state is damaged while nothing runs (a disk fault, a
// half-restored backup). The daemon the program starts refuses to start over
// it rather than replace it with an empty one; the window tells the person
// why, naming the file that is kept, instead of opening "Set up your wallet"
// as if nothing had been there, and the file survives.
#include "tests/support/program/StartedProgram.h"

#include "tests/support/ui/PageShots.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"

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
    // Whole, with what the person can do from here: a step with the file, not a flag of a command line.
    const QString advice = QStringLiteral("move the file aside (rename it to state.json.unreadable): the next start "
                                          "of the daemon then begins fresh");
    const bool shown = program.waitFor(
        [&] {
            for (const QString &t : program.shownTexts())
                if (t.contains(reason) && t.contains(advice) && !t.contains(QStringLiteral("--fresh-state")))
                    return true;
            return false;
        },
        20000);
    EXPECT_TRUE(shown) << program.shownTexts().join(QLatin1Char('\n')).toStdString() << "\n"
                       << program.logTail().toStdString();
    EXPECT_FALSE(program.showsText(QStringLiteral("Set up your wallet")));

    // The waiting page with the reason, in every look (with RIDOVUVI_PAGE_SHOTS set).
    if (pageShotsRequested()) {
        const VeskThemeData previous = VeskTheme::application().data();
        for (const VeskThemeBundle &b : veskThemeBundles())
            for (const bool dark : {false, true})
                for (const qreal scale : {1.0, 1.5}) {
                    const QColor primary(0xF7, 0x93, 0x1E);
                    VeskTheme::application().setData(
                        dark ? VeskThemeData::darkTheme(primary, VeskFontValues::inter, b.style)
                             : VeskThemeData::lightTheme(primary, VeskFontValues::inter, b.style));
                    VeskTheme::application().setTextScale(scale);
                    program.waitFor([] { return false; }, 100);
                    savePageShot(program.window(),
                                 QStringLiteral("%1-%2-%3-damaged-state")
                                     .arg(b.id(), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(int(scale * 100)));
                }
        VeskTheme::application().setData(previous);
        VeskTheme::application().setTextScale(1.0);
    }
    QFile f(stateFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged) << "the saved state is kept as it was";
}

} // namespace
