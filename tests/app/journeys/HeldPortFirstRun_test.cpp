// A first run while a web server holds the daemon's port: the window says so
// where the person looks, with the port and the program holding it, and the
// web server hears nothing from the program. Once it goes, the program starts
// its daemon and the person creates a wallet.
#include "tests/support/WebServerOnPort.h"
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Instance.h"
#include "tests/support/Polling.h"
#include "tests/support/program/AccessibilityListener.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/nav/DaemonTroubleBar.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/theme/VeskTheme.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

TEST(HeldPortFirstRunJourney, TheWindowSaysWhoHoldsThePortSendsItNothingAndCarriesOnWhenItGoes) {
    // Nothing on the waiting page takes the focus: a screen reader hears the
    // trouble as an alert, once.
    AccessibilityListener listener;
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    const int port = instancePort();
    const QString serverLog = program.instance().base() + QStringLiteral("/web-server.log");
    WebServerOnPort server(serverLog);
    ASSERT_TRUE(server.start(port));

    ASSERT_TRUE(program.openWindow(QSize(1300, 800)));
    const QString told =
        QStringLiteral("Port %1 is taken by another program: python3 (pid %2)").arg(port).arg(server.pid());
    // Said in the waiting page's centre (the strip along its foot stays hidden).
    auto *page = program.waitForWidget<WaitingForDaemonPage>(QStringLiteral("waitingForDaemonPage"), 30'000);
    ASSERT_TRUE(page) << program.logTail().toStdString();
    const auto said = [&] { return page->error().section(QLatin1Char('\n'), 0, 0); };
    ASSERT_TRUE(program.waitFor([&] { return said() == told; }, 30'000)) << page->error().toStdString() << "\n"
                                                                         << program.logTail().toStdString();
    EXPECT_TRUE(page->accessibleDescription().startsWith(told));
    auto *bar = program.window()->findChild<DaemonTroubleBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page->findChild<QWidget *>(QStringLiteral("waitingForDaemonError")))
                  ->role(),
              QAccessible::AlertMessage);
    EXPECT_TRUE(program.waitFor([&] { return listener.told(told); })) << "the trouble is shown untold";

    // Ten seconds of the program's time with the port held (its retries and
    // polls come round several times), within a bound of real time.
    // Lines about calls held back from the port (what each provider would
    // otherwise write on each of its retries).
    const auto warnings = [&] {
        const QString log = program.logTail(1'000'000);
        return int(log.count(QStringLiteral("The daemon is not running on port")) +
                   log.count(QStringLiteral("is held by a program that is not our daemon")));
    };
    const int warningsBefore = warnings();
    const qint64 skippedBefore = program.clock().skipped();
    const QDeadlineTimer heldLimit(30'000);
    while (program.clock().skipped() - skippedBefore < 10'000 && !heldLimit.hasExpired())
        program.clock().skipUntil([] { return false; }, 500, 500);
    EXPECT_EQ(server.requests(), 0) << QFile(serverLog).exists();
    EXPECT_EQ(said(), told);
    int alerts = 0;
    for (const AccessibilityListener::Heard &hd : listener.events())
        alerts += hd.type == QAccessible::ObjectShow && hd.role == QAccessible::AlertMessage;
    EXPECT_EQ(alerts, 1) << "told again while it stays as it was";
    // The providers wait quietly: the one warning naming the port and the
    // program was all, and nothing more is written while nothing changes.
    EXPECT_EQ(warnings(), warningsBefore) << program.logTail().toStdString();
    EXPECT_EQ(program.logTail(1'000'000).count(
                  QStringLiteral("level=warning msg=\"Craveld: port %1 is taken by python3").arg(port)),
              1);

    server.stop();
    const auto setUpShown = [&] { return program.showsText(QStringLiteral("Set up your wallet")); };
    const QDeadlineTimer realLimit(90'000);
    while (!setUpShown() && !realLimit.hasExpired()) program.clock().skipUntil(setUpShown, 250, 250);
    ASSERT_TRUE(setUpShown()) << program.logTail().toStdString();
    EXPECT_FALSE(bar->isVisible()) << bar->text().toStdString();

    program.click(program.waitForWidget(QStringLiteral("createTile")));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Wallet Created"), 20'000)) << program.logTail().toStdString();
    EXPECT_EQ(program.daemon().get(QStringLiteral("/state"))["wallets"]["wallets"].size(), 1u);
}

// The waiting page with the held port told along its foot, in every look,
// light and dark, at 100 % and the largest text size, in the smallest window.
TEST(HeldPortFirstRunJourney, PicturesOfTheWaitingPageWithTheHeldPortInEveryLook) {
    PICTURES_ONLY();
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    WebServerOnPort server;
    ASSERT_TRUE(server.start(instancePort()));
    ASSERT_TRUE(program.openWindow(StartedProgram::kSmallWindow));
    auto *page = program.waitForWidget<WaitingForDaemonPage>(QStringLiteral("waitingForDaemonPage"), 30'000);
    ASSERT_TRUE(page);
    ASSERT_TRUE(program.waitFor([&] { return page->error().startsWith(QStringLiteral("Port ")); }, 30'000));
    for (VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2, VeskThemeStyle::yssel, VeskThemeStyle::win95})
        for (bool dark : {false, true})
            for (qreal scale : {1.0, 2.0}) {
                const QColor primary(0xF7, 0x93, 0x1E);
                VeskTheme::application().setData(
                    dark ? VeskThemeData::darkTheme(primary, VeskFontValues::inter, style)
                         : VeskThemeData::lightTheme(primary, VeskFontValues::inter, style));
                VeskTheme::application().setTextScale(scale);
                program.waitFor([] { return false; }, 150);
                savePageShot(program.window(),
                             QStringLiteral("held-port-%1-%2-%3")
                                 .arg(toName(style), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                 .arg(qRound(scale * 100)));
            }
    server.stop();
}

} // namespace
