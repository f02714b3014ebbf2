// What the waiting page says while the daemon is away for a known cause: the
// cause and what happens next, in its centre, once (the trouble strip along
// its foot says nothing more), and no spinner that promises an arrival.
#include "tests/support/WebServerOnPort.h"
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Instance.h"
#include "ui/frame/nav/DaemonTroubleBar.h"
#include "ui/routing/WaitingForDaemonPage.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each case sets up one cause of the daemon's absence, opens a fresh program on it and reads the
// waiting page's error text: it must start with the cause, and end with what happens next.
TEST(WaitingWordsJourney, TheCentreSaysTheCauseAndWhatHappensNextOnce) {
    const struct {
        const char *what;
        // Fills the server only when the case needs one; the caller owns it, so it outlives this
        // call and keeps the port held.
        std::function<void(StartedProgram &, std::unique_ptr<WebServerOnPort> &)> arrange;
        // Worked out after arrange has run, because the port's case names the pid of the server
        // started there. The pointer is null in the other cases, which ignore it.
        std::function<QString(StartedProgram &, WebServerOnPort *)> cause;
        // The end of the message, or, when backedOff is set, the words just before the time of the
        // next try.
        QString next;
        // Once its restarts have backed off: when the next try is, said once, after the cause.
        bool backedOff = false;
    } cases[] = {
        {"the port held by another program",
         [](StartedProgram &, std::unique_ptr<WebServerOnPort> &server) {
             server = std::make_unique<WebServerOnPort>();
             ASSERT_TRUE(server->start(instancePort()));
         },
         [](StartedProgram &, WebServerOnPort *server) {
             return QStringLiteral("Port %1 is taken by another program: python3 (pid %2)")
                 .arg(instancePort())
                 .arg(server->pid());
         },
         QStringLiteral("Ridovuvi starts its daemon as soon as the port is free.")},
        {"the daemon's starts failing in its own words",
         [](StartedProgram &program, std::unique_ptr<WebServerOnPort> &) { program.failDaemonStarts(); },
         [](StartedProgram &, WebServerOnPort *) { return QStringLiteral("craveld does not start: "); },
         QStringLiteral("Ridovuvi keeps trying to start it.")},
        {"the daemon's starts failing for a while",
         [](StartedProgram &program, std::unique_ptr<WebServerOnPort> &) { program.failDaemonStarts(); },
         [](StartedProgram &, WebServerOnPort *) { return QStringLiteral("craveld does not start: "); },
         QStringLiteral("Ridovuvi tries again at "), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each case, so no failed starts or backoff carry over from the one
        // before.
        StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
        std::unique_ptr<WebServerOnPort> server;
        // The trouble has to be in place before the window opens, so that the program meets it
        // from its first attempt to start the daemon.
        c.arrange(program, server);
        ASSERT_TRUE(program.openWindow(StartedProgram::kSmallWindow));
        auto *page = program.waitForWidget<WaitingForDaemonPage>(QStringLiteral("waitingForDaemonPage"), 30'000);
        ASSERT_TRUE(page);
        const QString cause = c.cause(program, server.get());
        // Only the start is compared: for failing starts the cause is a prefix, and the daemon's
        // own words follow it.
        ASSERT_TRUE(program.waitFor([&] { return page->error().startsWith(cause); }, 30'000))
            << page->error().toStdString() << "\n"
            << program.logTail().toStdString();
        if (c.backedOff) {
            // The time changes from run to run, so only its shape is matched, as in "Ridovuvi
            // tries again at 12:34:56." The \z anchor lets nothing follow the full stop.
            const QRegularExpression told(QRegularExpression::escape(c.next) +
                                          QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\z"));
            // The backoff takes several failed starts to show, so up to 120 s of the program's
            // clock are skipped in steps of 100 ms.
            EXPECT_TRUE(program.clock().skipUntil([&] { return told.match(page->error()).hasMatch(); }, 120'000, 100))
                << page->error().toStdString();
            EXPECT_FALSE(page->error().contains(QStringLiteral("trying again"))) << page->error().toStdString();
            // Checked again because the text has changed since the first wait: the time must be
            // added after the cause, not replace it.
            EXPECT_TRUE(page->error().startsWith(cause)) << page->error().toStdString();
        } else {
            EXPECT_TRUE(page->error().endsWith(c.next)) << page->error().toStdString();
        }
        EXPECT_FALSE(page->error().contains(QStringLiteral("has not arrived yet")));
        EXPECT_FALSE(page->findChild<VeskCircularProgressIndicator *>()->isVisibleTo(page));
        auto *bar = program.window()->findChild<DaemonTroubleBar *>();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->isVisibleTo(bar->window())) << "said once: " << bar->text().toStdString();
        // filter keeps each shown text that contains the cause, so a second widget repeating it
        // would make the count 2.
        EXPECT_EQ(program.shownTexts().filter(cause).size(), 1) << program.shownTexts().join('\n').toStdString();
        // Only the port's case has a server; stopping it frees the port before the next case
        // starts its program.
        if (server) server->stop();
    }
}

} // namespace
