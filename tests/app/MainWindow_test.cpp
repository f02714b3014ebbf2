/*
 * Runs the main window, the start-up error screen and the shutdown handlers inside the test
 * process. The fixture initialises the program before each test but leaves opening the window to
 * the test, so settings can be stored first or a failure staged while no window exists. Outcomes
 * are then read from the recorded exit codes, the Shutdown calls the daemon received and the log
 * file named by the start-up result.
 */
#include "core/settings/ClientSettings.h"
#include "core/settings/DorvaneClientSettings.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/shell/StartupErrorScreen.h"
#include "ui/shell/VeskApp.h"
#include "ui/theme/VeskTheme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;

namespace {

QString screenshotPath(const QString &name) {
    // Saving a pixmap creates no folders, so the folder is made first; mkpath also succeeds when
    // it already exists.
    const QString dir = buildPath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// A file that cannot be opened reads as empty text, so a check that the log contains something
// fails instead of crashing.
QString logText(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct MainWindowTest : ::testing::Test {
    void SetUp() override { startup = program.init(); }

    void openWindow() {
        window = program.openWindow();
        ASSERT_TRUE(window);
    }

    std::vector<Json> shutdownCalls() { return program.calls(QStringLiteral("Shutdown")); }

    // Closes the window from the running event loop, as a user would, and
    // answers the code the process would end with (99: it did not end).
    int closeWindowAndRun() {
        // The close is delayed by 100 ms so that it arrives while runUntilExit is already running
        // the event loop. With the window as the timer's context, the close is dropped if the
        // window is destroyed first.
        return program.runUntilExit([this] { QTimer::singleShot(100, window, [this] { window->close(); }); }, 10000);
    }
    const std::vector<int> &exitCodes() const { return program.exitCodes(); }

    StartedProgram program{{.streams = false}};
    SidechainStartup::Result startup;
    // Null until openWindow has run; the fixture never deletes it.
    QWidget *window = nullptr;
};

} // namespace

TEST_F(MainWindowTest, TheWindowIsTitledSizedLoggedAndDrawnInEachStoredLook) {
    // The look comes from two stores: brightness, font and scale from one, the style from the
    // other as JSON. All four are written before the window opens, so that opening it has to pick
    // them up.
    const auto settings = locator().get<ClientSettings>();
    const auto sibling = locator().get<DorvaneClientSettings>();
    awaitTask(settings->store()->setString(QStringLiteral("theme"), QStringLiteral("light")));
    awaitTask(settings->store()->setString(QStringLiteral("font"), QStringLiteral("ibmMono")));
    awaitTask(settings->store()->setString(QStringLiteral("font_scale"), QStringLiteral("1.25")));
    awaitTask(sibling->store()->setString(QStringLiteral("dorvane_settings"), R"({"themeStyle":"win95"})"));

    openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ridovuvi Sidechain"));
    EXPECT_EQ(window->size(), QSize(1200, 600));
    EXPECT_EQ(window->minimumSize(), QSize(400, 400));
    EXPECT_TRUE(window->isVisible());

    const VeskTheme &look = VeskTheme::application();
    // The style may change only after the window is up, so it is polled for; the checks below read
    // their values once and rely on this wait.
    ASSERT_TRUE(pollUntil([&] { return look.data().style() == VeskThemeStyle::win95; }, 5000));
    EXPECT_FALSE(look.data().isDark());
    EXPECT_EQ(look.data().font(), VeskFontValues::ibmMono);
    EXPECT_DOUBLE_EQ(look.textScale(), 1.25);

    const QString log = logText(startup.logFile);
    EXPECT_TRUE(log.contains(QStringLiteral("starting ridovuvi"))) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Skipping auto updater initialization because we are not on macOS or Windows")));

    auto &state = VeskApp::of(window->findChild<QWidget *>(QStringLiteral("sidechainAppContent")));
    // The value reads as alpha, red, green, blue: FF is opaque, then 0D, 7F and FF give 13, 127
    // and 255.
    EXPECT_EQ(state.accentColor().rgba(), 0xFF0D7FFFu) << "the chain's colour";
    // Pending layout and style events are handled before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("main-window-win95-light-ibmMono-125"))));
    // Four styles in two brightnesses give eight pictures. The earlier one carries the font and
    // scale in its name, so the win95 round does not overwrite it.
    for (const char *style : {"vesk", "yssel", "dorvaneV2", "win95"}) {
        awaitTask(sibling->store()->setString(QStringLiteral("dorvane_settings"),
                                              QStringLiteral(R"({"themeStyle":"%1"})").arg(QLatin1String(style))));
        for (VeskThemeValues brightness : {VeskThemeValues::light, VeskThemeValues::dark}) {
            // Awaiting the reload is what lets the style be compared below without polling.
            awaitTask(state.loadTheme(brightness));
            QCoreApplication::processEvents();
            EXPECT_EQ(toName(look.data().style()), QLatin1String(style));
            const QString name = QStringLiteral("main-window-%1-%2").arg(QLatin1String(style), toName(brightness));
            EXPECT_TRUE(window->grab().save(screenshotPath(name)));
        }
    }
}

TEST_F(MainWindowTest, ClosingTheWindowTellsTheDaemonOnceAndEndsWithCodeZero) {
    openWindow();
    EXPECT_EQ(closeWindowAndRun(), 0);
    EXPECT_EQ(exitCodes(), std::vector<int>{0});
    const auto calls = shutdownCalls();
    ASSERT_EQ(calls.size(), 1u);
    // A missing field counts as false and so fails the check too.
    EXPECT_EQ(calls[0]["payload"].value("onlyIfLast", false), true);
    EXPECT_TRUE(
        logText(startup.logFile).contains(QStringLiteral("received app exit request, shutting down Ridovuvi runtime")));
}

TEST_F(MainWindowTest, AnExitRequestAfterASignalDoesNotTellTheDaemonAgain) {
    // The first signal gets the longer limit because it has the daemon to tell; the two requests
    // after it must finish within a second each.
    awaitTask(Shutdown::handleSignal(SIGINT), 10000);
    awaitTask(Shutdown::handleSignal(SIGTERM), 1000);
    EXPECT_TRUE(awaitTask(Shutdown::handleExitRequest(), 1000));
    EXPECT_EQ(exitCodes(), std::vector<int>{0});
    EXPECT_EQ(shutdownCalls().size(), 1u);
    const QString log = logText(startup.logFile);
    // The counted text leaves out the reason, so a second shutdown would raise the count to 2
    // whatever had asked for it.
    EXPECT_EQ(log.count(QStringLiteral("shutting down Ridovuvi runtime")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("received SIGINT, shutting down Ridovuvi runtime")));
}

TEST_F(MainWindowTest, AnErrorThatASlotLetsEscapeIsLoggedAndTheProgramGoesOn) {
    QTimer::singleShot(0, [] { throw std::runtime_error("slot failed on purpose"); });
    bool later = false;
    // Due after the throwing timer, this one sets its flag only if the event loop still delivers
    // events after the exception.
    QTimer::singleShot(20, [&later] { later = true; });
    ASSERT_TRUE(pollUntil([&] { return later; }, 2000));
    const QString log = logText(startup.logFile);
    EXPECT_TRUE(log.contains(QStringLiteral("slot failed on purpose"))) << log.toStdString();
}

TEST_F(MainWindowTest, TheErrorScreenReplacesTheMainWindowsContentAndClosingItExitsWithAFailure) {
    openWindow();
    AppExitHandler::install();
    const QString error = QStringLiteral("the data folder /home/me/ridovuvi is not a folder");
    // Given the window, the screen is built inside it, so it is looked up below as a child and not
    // as a top-level widget.
    StartupErrorScreen::runErrorScreen(error, QString(), window);
    EXPECT_TRUE(window->isVisible());
    const auto *screen = window->findChild<QWidget *>(QStringLiteral("startupErrorScreen"));
    ASSERT_TRUE(screen);
    EXPECT_FALSE(window->findChild<VeskApp *>()) << "the root view is gone";
    const auto *text = screen->findChild<QPlainTextEdit *>(QStringLiteral("startupErrorText"));
    ASSERT_TRUE(text);
    // The comparison is exact: anything added after the error would fail it.
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Initialization failed:\n\n") + error);
    EXPECT_TRUE(window->grab().save(screenshotPath(QStringLiteral("startup-error-screen"))));

    // The same close that ends a healthy run with 0 must give 1 once the error screen is up.
    EXPECT_EQ(closeWindowAndRun(), 1);
    EXPECT_EQ(exitCodes(), std::vector<int>{1});
}

TEST_F(MainWindowTest, AFailureBeforeTheMainWindowShowsTheScreenInAWindowOfItsOwnAndASignalExitsWithAFailure) {
    auto *other = new QWidget;
    other->setWindowTitle(QStringLiteral("Another window"));
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    // Closing deletes this widget, and the guarded pointer then turns null. The check below
    // therefore accepts either a deleted or a hidden window.
    QPointer<QWidget> otherAlive(other);
    StartupErrorScreen::runErrorScreen(QStringLiteral("no settings store"));
    QWidget *screen = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("startupErrorScreen") && w->isVisible()) screen = w;
    ASSERT_TRUE(screen);
    EXPECT_TRUE(!otherAlive || !otherAlive->isVisible()) << "every other window closes";
    awaitTask(Shutdown::handleSignal(SIGTERM), 10000);
    EXPECT_EQ(exitCodes(), std::vector<int>{1});
    screen->close();
    // Deferred deletions normally wait for an event loop, and none runs after this point in the
    // test, so those still pending are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
