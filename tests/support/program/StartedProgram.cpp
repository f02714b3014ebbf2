#include "tests/support/program/StartedProgram.h"

#include "app/RidovuviModule.h"
#include "app/providers/RidovuviProvider.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Environment.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/OfflinePrices.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/TimeScale.h"
#include "tests/support/TypeInto.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/frame/nav/BottomNav.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/AppRouter.h"
#include "ui/shell/Shutdown.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"

#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include <QAbstractScrollArea>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/types.h>

namespace {

// A file that is missing or cannot be opened reads as empty, so the polls below can ask for a log
// or pid file before it exists.
QString readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Port 0 lets the system pick a free port. The probe closes on return, so the number is free again
// for the daemon to bind.
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A process that is gone, or a zombie nobody has reaped yet.
bool ended(qint64 pid) {
    // Signal 0 delivers nothing and only asks whether the process can be signalled.
    if (::kill(pid_t(pid), 0) != 0) return true;
    // The state letter follows the command name, which stands in parentheses and may hold spaces
    // or parentheses itself, so the text after the last ')' is taken: "812 (sh) Z 1" leaves "Z 1",
    // a zombie.
    const QString stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.section(QLatin1Char(')'), -1).trimmed().startsWith(QLatin1Char('Z'));
}

// The program's windows, the main window first.
QList<QWidget *> programWindows(QWidget *main) {
    // Hidden windows are left out, and the finders take their first match, so a widget in the main
    // window wins over a like one in a dialog or menu window. A null main gives just the other
    // windows.
    QList<QWidget *> out;
    if (main && main->isVisible()) out << main;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isWindow()) out << w;
    return out;
}

} // namespace

StartedProgram::StartedProgram() : StartedProgram(Options{}) {}

// The look and text scale are copied in the initializer list, before the start-up can change them;
// the destructor puts these copies back.
StartedProgram::StartedProgram(Options options)
    : options_(std::move(options)), savedLook_(VeskTheme::application().data()),
      savedScale_(VeskTheme::application().textScale()) {
    // Before anything starts a timer: every timer of the program runs on it.
    if (options_.pacedClock) clock_ = std::make_unique<PacedClock>();
    // Test mode is forced on unless the test asks for streams, and the choice holds until the
    // destructor clears it with nullopt.
    Environment::overrideInTest(!options_.streams);
    locator().reset();
    registerOfflinePriceEndpoints();
    SidechainStartup::resetForTests();
    Shutdown::resetForTests();
    // An exit the program asks for is only noted in exitCodes_, so the test process goes on.
    // runUntilExit() swaps this handler for one that also ends the event loop.
    Shutdown::setExitProcess([this](int code) { exitCodes_.push_back(code); });
    instance_.useFreeInstancePort();
    module_ = std::make_shared<RidovuviModule>();
    if (options_.daemon == Daemon::bootedByProgram) {
        // The stand-in the program starts ends with this process, even after a
        // crash, and mines only on command.
        instance_.env().set("CRAVELD_STANDIN_EXIT_WITH_OWNER", QStringLiteral("1"));
        instance_.env().set("CRAVELD_STANDIN_BLOCK_INTERVAL_MS", QStringLiteral("0"));
        // Only names and a port number are settled here; none of the three files exists yet, so a
        // start goes straight through until a test creates one. They must be set before
        // placeDaemonWrapper(), which writes them into the script.
        controlPort_ = freePort();
        holdFile_ = instance_.base() + QStringLiteral("/hold-craveld");
        failFile_ = instance_.base() + QStringLiteral("/fail-craveld");
        failLateFile_ = instance_.base() + QStringLiteral("/fail-craveld-late");
        placeDaemonWrapper();
    }
}

StartedProgram::~StartedProgram() {
    // EXPECT rather than ASSERT: the failure is noted and the rest of the clean-up still runs.
    EXPECT_TRUE(strayWindows_.strays().isEmpty())
        << "shown as bare windows of their own: " << strayWindows_.strays().join(", ").toStdString();
    // The window goes while the locator still holds the providers, since its pages may reach for
    // them as they are destroyed.
    delete window_;
    window_ = nullptr;
    // Disposed first, so it restarts no daemon that stops below.
    if (auto binaries = locator().maybeGet<BinaryProvider>()) binaries->dispose();
    if (options_.daemon == Daemon::bootedByProgram) stopBootedDaemon();
    // Gives calls and deferred deletions still queued a few turns of the event loop before the
    // providers are dropped from the locator.
    runEventLoopFor(50);
    locator().reset();
    SidechainStartup::resetForTests();
    Shutdown::resetForTests();
    // The start-up gave the settings tab its sections, which reach for the
    // program's providers: a later test's settings page builds without them.
    SidechainSettingsPage::setSectionBuilders({});
    // Back to Qt's default, as the setting belongs to the application object that later tests
    // share.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    VeskTheme::application().setData(savedLook_);
    VeskTheme::application().setTextScale(savedScale_);
    Environment::overrideInTest(std::nullopt);
}

StandinDaemon &StartedProgram::startDaemon(const QStringList &args) {
    if (options_.daemon != Daemon::standin) throw std::logic_error("the program starts its own daemon");
    // A port found free can be taken by a test beside this one before the
    // stand-in binds it: then another one, while the program has not read it.
    for (int attempt = 1;; ++attempt) {
        StandinDaemon::Options o;
        o.heartbeatMs = 1000;
        o.extraArgs << QStringLiteral("--port") << QString::number(instancePort()) << options_.standinArgs << args;
        daemon_ = std::make_unique<StandinDaemon>(instance_.dorvaneDir(), o);
        try {
            daemon_->start();
            return *daemon_;
        } catch (const std::runtime_error &e) {
            // Another port is tried only for a port already in use, and at most five times in all.
            // Once init() has run the error is passed on at once, because the program already
            // holds the old port and would look for the daemon there.
            if (attempt == 5 || initialized_ || std::string(e.what()).find("EADDRINUSE") == std::string::npos) throw;
            instance_.useFreeInstancePort();
        }
    }
}

void StartedProgram::prepareDaemonState(const std::function<void(StandinDaemon &)> &prepare) {
    StandinDaemon::Options o;
    o.extraArgs << options_.standinArgs;
    StandinDaemon before(instance_.dorvaneDir(), o);
    before.start();
    prepare(before);
    // Its state is written whole as it stops.
    before.stop();
}

// Writes the shell script that stands in the place of the daemon's executable. The paths of the
// hold and fail files are fixed in it, so a test steers later starts by creating or removing those
// files.
void StartedProgram::placeDaemonWrapper() {
    // As scripts/run places the stand-in: a small script under the name the
    // program's executable lookup finds, which can hold a start back.
    const QString bin = instance_.dataDir() + QStringLiteral("/assets/bin");
    QDir().mkpath(bin);
    QStringList args = {QStringLiteral("--control-port"), QString::number(controlPort_),
                        QStringLiteral("--heartbeat-ms"), QStringLiteral("1000")};
    args << options_.standinArgs;
    QString quoted;
    // Each argument is put in single quotes so that the shell passes it on whole: --heartbeat-ms
    // and 1000 become " '--heartbeat-ms' '1000'".
    for (const QString &a : args) quoted += QStringLiteral(" '") + a + QLatin1Char('\'');
    QFile script(bin + QStringLiteral("/craveld"));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the craveld wrapper");
    script.write(QStringLiteral("#!/bin/sh\n"
                                "# the test's stand-in, placed as scripts/run places it\n"
                                "if [ -e '%4' ]; then echo 'craveld: cannot open its data folder' >&2; exit 1; fi\n"
                                "if [ -e '%5' ]; then\n"
                                "  while ! grep -qx \"$$\" '%6' 2>/dev/null; do sleep 0.05; done\n"
                                "  echo 'craveld: cannot open its data folder' >&2; exit 1\n"
                                "fi\n"
                                "while [ -e '%1' ]; do sleep 0.05; done\n"
                                "exec '%2'%3 \"$@\"\n")
                     .arg(holdFile_, sourcePath(QStringLiteral("tests/standin/craveld")), quoted, failFile_,
                          failLateFile_, instance_.dataDir() + QStringLiteral("/pids/craveld.pid"))
                     .toUtf8());
    script.close();
    // Without the execute bit the program could not run the script.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Starts made from now on wait in the script's loop until releaseDaemonStart() removes the file.
// The script checks every 0.05 seconds.
void StartedProgram::holdDaemonStart() {
    QFile hold(holdFile_);
    if (!hold.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot hold the daemon's start");
}

void StartedProgram::releaseDaemonStart() { QFile::remove(holdFile_); }

// Later starts exit with code 1 at once, before the hold file is looked at.
void StartedProgram::failDaemonStarts() {
    QFile fail(failFile_);
    if (!fail.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot make the daemon's starts fail");
}

// Later starts fail too, but only after the program has written their pid down, which takes the
// program past the launch itself.
void StartedProgram::failDaemonStartsLate() {
    QFile fail(failLateFile_);
    if (!fail.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot make the daemon's starts fail");
}

// Affects starts made after it. A script already waiting in the late branch still fails, since it
// does not look at the fail file again. The hold file is left alone.
void StartedProgram::letDaemonStart() {
    QFile::remove(failFile_);
    QFile::remove(failLateFile_);
}

// Learns the ports of the daemon the program started from the ready line in its output log, and
// attaches to it. The port stays 0 until such a line has been parsed, which is what the poll waits
// for. After 30 seconds it throws with the end of the program's log.
StandinDaemon &StartedProgram::attachBootedDaemon() {
    const QString output = instance_.dataDir() + QStringLiteral("/logs/craveld.stdout.log");
    int port = 0;
    int control = 0;
    const bool up = pollUntil(
        [&] {
            for (const QString &line : readFile(output).split(QLatin1Char('\n')))
                StandinDaemon::parseReadyLine(line, &port, &control);
            return port != 0;
        },
        30000);
    if (!up) throw std::runtime_error(("the program's daemon never became ready:\n" + logTail()).toStdString());
    daemon_ = StandinDaemon::attach(instance_.dorvaneDir(), port, control);
    return *daemon_;
}

void StartedProgram::stopBootedDaemon() {
    // The pid the program recorded: the wrapper while it waits, the stand-in once it runs.
    const QString pidFile = instance_.dataDir() + QStringLiteral("/pids/craveld.pid");
    // A missing or empty pid file gives 0, which the next check turns away: kill() with pid 0
    // would signal the test's own process group.
    const qint64 pid = readFile(pidFile).section(QLatin1Char('\n'), 0, 0).trimmed().toLongLong();
    // The pid may have been taken by another process since it was written, so the signal goes out
    // only if the command line names craveld. That holds for the wrapper as well, whose script
    // path ends in this name.
    if (pid <= 0 || !readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains(QStringLiteral("craveld"))) return;
    ::kill(pid_t(pid), SIGTERM);
    // Its state file is written as it ends, before its folder goes.
    pollUntil([pid] { return ended(pid); }, 10000);
}

StandinDaemon &StartedProgram::daemon() {
    if (daemon_) return *daemon_;
    if (options_.daemon == Daemon::bootedByProgram) return attachBootedDaemon();
    throw std::logic_error("no daemon: call startDaemon() first");
}

// The two logs are joined one after the other, so the order of the lines does not tell which came
// first across them.
QString StartedProgram::daemonOutput() const {
    // Its log on stdout, its errors on stderr.
    const QString logs = instance_.dataDir() + QStringLiteral("/logs/craveld.");
    return readFile(logs + QStringLiteral("stdout.log")) + readFile(logs + QStringLiteral("stderr.log"));
}

std::vector<StandinDaemon::Json> StartedProgram::calls(const QString &method) { return daemon().calls(method); }

const SidechainStartup::Result &StartedProgram::init() {
    if (initialized_) return startup_;
    if (options_.daemon == Daemon::standin && !daemon_) startDaemon();
    startup_ = awaitTask(SidechainStartup::init(module_, QString()), 30000);
    initialized_ = true;
    return startup_;
}

// An empty object stands both for no call of the method and for a last call with no answer
// recorded yet.
StandinDaemon::Json StartedProgram::lastAnswer(const QString &method) {
    const auto all = calls(method);
    return all.empty() || !all.back().contains("response") ? StandinDaemon::Json::object() : all.back()["response"];
}

QWidget *StartedProgram::openWindow(QSize size) {
    init();
    // The pointer rests outside the window, already as it shows: at the
    // screen's corner it would rest on the menu bar, whose menus open under it.
    QCursor::setPos(QPoint(-5000, -5000));
    window_ = awaitTask(SidechainStartup::runMainWindow(module_, startup_.logger, startup_.dataDir, startup_.logFile));
    if (!window_) return nullptr;
    // A default QSize() is not valid and leaves the window at the size the program gave it.
    if (size.isValid()) window_->resize(size);
    // Now that the window has its place and size, the pointer is put up and to the left of it, so
    // nothing in it starts out hovered.
    QCursor::setPos(window_->mapToGlobal(QPoint(-500, -500)));
    return window_;
}

SidechainHomePage *StartedProgram::openHome(QSize size) {
    if (!openWindow(size)) return nullptr;
    return waitForHome();
}

// The page must be visible, not just on the stack. On a timeout it adds a test failure with the
// stack and the log, then answers null; callers need only return.
SidechainHomePage *StartedProgram::waitForHome() {
    SidechainHomePage *page = nullptr;
    const bool shown = pollUntil(
        [&] {
            page = home();
            return page && page->isVisible();
        },
        30000);
    if (!shown)
        ADD_FAILURE() << "no home page; the stack is " << router()->stackNames().join(',').toStdString() << "\n"
                      << logTail().toStdString();
    return shown ? page : nullptr;
}

// Brings a test to the home page in one go: daemon, a wallet, funds if asked for, then the window
// and the waits the journey names. The daemon's state is set before the program opens, so the
// first thing the program reads already has it. Null means a step failed and the later ones were
// not tried.
SidechainHomePage *StartedProgram::startJourney(const Journey &journey) {
    StandinDaemon &standin = startDaemon();
    standin.post(QStringLiteral("/state/wallets/create"), StandinDaemon::Json{{"name", "Main"}});
    if (journey.fundSats > 0)
        standin.post(QStringLiteral("/state/node/fund"), StandinDaemon::Json{{"sats", journey.fundSats}});
    if (journey.beforeOpen) journey.beforeOpen(standin);
    SidechainHomePage *page = openHome(journey.size);
    if (!page) return nullptr;
    if (journey.homeOnly && !shows({QStringLiteral("SidechainHomeRoute")})) return nullptr;
    if (journey.stack && !waitForStack()) return nullptr;
    if (journey.active) {
        QApplication::setActiveWindow(window());
        if (!QTest::qWaitForWindowActive(window())) return nullptr;
    }
    return page;
}

std::shared_ptr<AppRouter> StartedProgram::router() const { return locator().get<AppRouter>(); }

// Compares the whole stack, names and order: a page still lying under or over the expected ones
// keeps it waiting. A timeout adds a failure with the stack as it is.
bool StartedProgram::shows(const QStringList &routeNames, int timeoutMs) {
    const auto r = router();
    const bool ok = pollUntil([&] { return r->stackNames() == routeNames; }, timeoutMs);
    if (!ok)
        ADD_FAILURE() << "the stack is " << r->stackNames().join(',').toStdString() << ", not "
                      << routeNames.join(',').toStdString() << "; waiting: " << r->isWaiting() << " "
                      << r->waitingError().toStdString() << "\n"
                      << logTail().toStdString();
    return ok;
}

// Null before the router is registered, while no home page is on the stack, or when the page under
// that name is of another type. Callers may thus poll it from the very start.
SidechainHomePage *StartedProgram::home() const {
    if (!locator().isRegistered<AppRouter>()) return nullptr;
    return dynamic_cast<SidechainHomePage *>(router()->pageFor(SidechainHomeRoute::kName));
}

TabRouter *StartedProgram::tabs() const {
    SidechainHomePage *page = home();
    return page ? page->tabRouter() : nullptr;
}

BottomNav *StartedProgram::bottomBar() const {
    SidechainHomePage *page = home();
    return page ? page->bottomNav() : nullptr;
}

// When the status text is not visible, the line is read from the tooltip of its area instead, so
// waitForStack() works in both forms of the bar.
QString StartedProgram::bottomBarLine() const {
    BottomNav *bar = bottomBar();
    if (!bar) return {};
    BottomNavMonitor *m = bar->monitor();
    return m->statusText()->isVisible() ? m->statusText()->text() : m->area()->toolTip();
}

bool StartedProgram::waitForStack(int timeoutMs) {
    const bool up =
        pollUntil([this] { return bottomBarLine() == QStringLiteral("All binaries connected"); }, timeoutMs);
    if (!up)
        ADD_FAILURE() << "the bottom bar reads \"" << bottomBarLine().toStdString() << "\"\n"
                      << logTail().toStdString();
    return up;
}

// Answers the first visible widget with this object name that is also of the given type. The
// window is checked by itself because findChildren() does not include the widget it is called on.
QWidget *StartedProgram::findWidget(const QString &objectName, const QMetaObject *type) const {
    for (QWidget *w : programWindows(window_)) {
        if (w->objectName() == objectName && type->cast(w)) return w;
        for (QWidget *child : w->findChildren<QWidget *>(objectName))
            if (child->isVisible() && type->cast(child)) return child;
    }
    return nullptr;
}

// The text must match whole, not in part, and a text with no widget of its own is passed over.
QWidget *StartedProgram::findWidgetShowing(const QString &text, const QMetaObject *type) const {
    for (QWidget *w : programWindows(window_))
        for (const ShownText &t : textsIn(w))
            if (t.text == text && t.widget && type->cast(t.widget)) return t.widget;
    return nullptr;
}

// Looks by the name a screen reader would say, for widgets whose object name tells nothing. The
// window is put in front of its children so that it can match too.
QWidget *StartedProgram::findWidgetNamed(const QString &name, const QMetaObject *type) const {
    for (QWidget *w : programWindows(window_)) {
        QList<QWidget *> widgets = w->findChildren<QWidget *>();
        widgets.prepend(w);
        for (QWidget *child : widgets)
            if (child->isVisible() && type->cast(child) && spokenName(child) == name) return child;
    }
    return nullptr;
}

// Answers null on a timeout and adds no failure, so the caller has to check the result.
QWidget *StartedProgram::waitForWidget(const QString &objectName, const QMetaObject *type, int timeoutMs) const {
    QWidget *found = nullptr;
    pollUntil(
        [&] {
            found = findWidget(objectName, type);
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

namespace {

// Waits until the widget is what lies at that point of it in its window: a
// control just added may wait for its layout, and a person clicks it where it
// shows. Answers what lies there in the end.
QWidget *settledAt(const QPointer<QWidget> &widget, const std::function<QPoint()> &point, QPoint *at) {
    QWidget *there = nullptr;
    pollUntil(
        [&] {
            if (!widget || !widget->isVisible()) return true;
            QWidget *win = widget->window();
            *at = widget->mapTo(win, point());
            there = win->childAt(*at);
            return there == widget || widget->isAncestorOf(there);
        },
        5000);
    return there;
}

} // namespace

void StartedProgram::click(QWidget *widget) {
    ASSERT_TRUE(widget) << "nothing to click";
    const QPointer<QWidget> target(widget);
    // The centre is asked for at the moment of each poll, so a widget that is resized while it
    // settles is still hit in its middle.
    click(widget, [target] { return target ? target->rect().center() : QPoint(); });
}

void StartedProgram::clickWhenShown(const QString &objectName, int timeoutMs) {
    QWidget *widget = waitForWidget(objectName, timeoutMs);
    ASSERT_TRUE(widget) << objectName.toStdString() << " does not show";
    click(widget);
}

void StartedProgram::click(QWidget *widget, QPoint point) {
    click(widget, [point] { return point; });
}

// The other click() forms end here. The point is in the widget's own coordinates, and settledAt()
// turns it into the window's.
void StartedProgram::click(QWidget *widget, const std::function<QPoint()> &point) {
    ASSERT_TRUE(widget) << "nothing to click";
    const QPointer<QWidget> target(widget);
    // Copied now, because the widget may be destroyed during the wait and the failure messages
    // still need its name.
    const QString name = widget->objectName();
    ASSERT_TRUE(widget->isVisible()) << name.toStdString() << " does not show";
    QPoint at;
    QWidget *there = settledAt(target, point, &at);
    ASSERT_TRUE(target && target->isVisible()) << name.toStdString() << " went away before the click";
    // A widget lying on top is reported but does not stop the click, which then lands on whatever
    // is there, as a person's would.
    EXPECT_TRUE(there == target || target->isAncestorOf(there))
        << name.toStdString() << " lies under "
        << (there ? there->metaObject()->className() + std::string("#") + there->objectName().toStdString()
                  : "nothing");
    // Sent to the window rather than to the widget, so Qt itself decides which widget gets it.
    QTest::mouseClick(target->window()->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
}

void StartedProgram::clickTab(const QString &label, bool second) {
    SidechainHomePage *page = home();
    ASSERT_TRUE(page) << "no home page";
    const auto &routes = page->topNav()->routes();
    int seen = 0;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        // Only entries with the label are counted, as the first test cuts the second short. With
        // second set, the first match compares 0 with 1 and is skipped; the next compares 1 with 1
        // and is clicked.
        if (routes[i].label != label || seen++ != int(second)) continue;
        click(page->topNav()->tab(int(i)));
        return;
    }
    ADD_FAILURE() << "the top bar has no entry " << label.toStdString();
}

// A closed dialog can still be in the list, so it is passed over.
VeskDialogRoute *StartedProgram::openDialog() const {
    for (VeskDialogRoute *d : VeskDialogRoute::openIn(window()))
        if (!d->isClosed()) return d;
    return nullptr;
}

// Looks only in the open dialog, and matches the start of the card's title, so the title may go on
// after the name.
DaemonConnectionCard *StartedProgram::daemonCard(const QString &name) const {
    VeskDialogRoute *dialog = openDialog();
    if (!dialog) return nullptr;
    for (auto *c : dialog->findChildren<DaemonConnectionCard *>())
        if (c->isVisible() && c->title()->text().startsWith(name)) return c;
    return nullptr;
}

void StartedProgram::fillAuctionCreation() {
    const std::pair<const char *, const char *> fields[] = {
        {"createBaseAsset", "gold"}, {"createQuoteAsset", "btc"}, {"createBaseAmount", "100"},
        {"createStartBlock", "1"},   {"createDuration", "10"},    {"createInitialPrice", "50"},
        {"createFinalPrice", "5"},
    };
    // Each field is waited for by its object name. The first one missing ends the filling with a
    // failure, leaving the later fields as they were.
    for (const auto &[name, text] : fields) {
        QWidget *field = waitForWidget(QString::fromLatin1(name));
        ASSERT_TRUE(field) << name;
        type(field, QString::fromLatin1(text));
    }
}

// Whole means every edge inside the window and inside the viewport of each scroll area around it.
// In a viewport 400 high, a widget 40 high at y 380 reaches 419, past the last row 399, and is not
// in view.
bool StartedProgram::wholeInView(QWidget *w) {
    if (!w || !w->isVisible()) return false;
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    if (!w->window()->rect().contains(inWindow)) return false;
    for (QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(a);
        if (!area) continue;
        QWidget *view = area->viewport();
        const QRect r(w->mapTo(view, QPoint(0, 0)), w->size());
        if (!view->rect().contains(r)) return false;
    }
    return true;
}

// Goes from the innermost scroll area outwards, since one nested in another may itself be scrolled
// out of view. The margins are 0, so it scrolls no further than needed.
void StartedProgram::scrollIntoView(QWidget *w) {
    for (QWidget *a = w ? w->parentWidget() : nullptr; a; a = a->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(a)) area->ensureWidgetVisible(w, 0, 0);
    QCoreApplication::processEvents();
}

bool StartedProgram::listAuction(const QString &id) {
    daemon().post(QStringLiteral("/state/auctions/add"), StandinDaemon::Json{{"baseAsset", "btc"},
                                                                             {"quoteAsset", "btc"},
                                                                             {"baseAmount", 500},
                                                                             {"initialPrice", 10},
                                                                             {"finalPrice", 1},
                                                                             {"startBlock", 0},
                                                                             {"duration", 1000000},
                                                                             {"id", id.toStdString()}});
    // The program lists it with its next poll, which test mode never runs:
    // asked for here, it follows a fetch that may have read the list before.
    if (locator().isRegistered<RidovuviProvider>()) detach(locator().get<RidovuviProvider>()->fetch());
    // The fetch runs on beside this; the wait that follows ends once the table has a row.
    clickTab(QStringLiteral("Auctions"));
    return waitFor([&] { return !tableRows(QStringLiteral("auctionTable")).empty(); });
}

// Tries a tab item showing the label first, then any visible widget that is spoken as a page tab
// of that name. The name is compared before the role: a widget without an accessible interface has
// an empty name and drops out there.
void StartedProgram::clickPageTab(const QString &label) {
    QWidget *tab = findShowing<VeskTabItem>(label);
    // Sections drawn as segments: a screen reader hears each as a page tab.
    for (QWidget *w : programWindows(window_))
        for (QWidget *child : w->findChildren<QWidget *>())
            if (!tab && child->isVisible() && spokenName(child) == label &&
                QAccessible::queryAccessibleInterface(child)->role() == QAccessible::PageTab)
                tab = child;
    ASSERT_TRUE(tab) << "no tab " << label.toStdString() << " shows";
    click(tab);
}

// Reads the rows from the table's model, so rows scrolled out of sight are included. No visible
// table, no model and no rows all give an empty list.
std::vector<StartedProgram::TableRow> StartedProgram::tableRows(const QString &tableName) const {
    std::vector<TableRow> rows;
    auto *table = find<VeskTable>(tableName);
    if (!table || !table->model()) return rows;
    VeskTableModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        TableRow shown{model->rowId(row), {}};
        for (const VeskTableCell &cell : model->cells(row, false)) shown.cells << cell.value;
        rows.push_back(shown);
    }
    return rows;
}

void StartedProgram::clickRow(const QString &tableName, int row) {
    auto *table = find<VeskTable>(tableName);
    ASSERT_TRUE(table) << "no table " << tableName.toStdString() << " shows";
    const QPointer<VeskTable> target(table);
    // The row's rectangle is taken anew on each poll, in the viewport's coordinates, because rows
    // may shift while the table fills.
    click(table->viewport(), [target, row] { return target ? target->rowRect(row).center().toPoint() : QPoint(); });
}

void StartedProgram::hover(QWidget *widget) {
    ASSERT_TRUE(widget && widget->isVisible()) << "nothing to point at";
    QWidget *win = widget->window();
    const QPoint at = widget->mapTo(win, widget->rect().center());
    // A hand arrives from somewhere: a pointer resting on the widget already
    // (it appeared under it) moves too.
    for (const QPoint &step : {at - QPoint(1, 0), at}) {
        QCursor::setPos(win->mapToGlobal(step));
        QTest::mouseMove(win->windowHandle(), step);
        QCoreApplication::processEvents();
    }
}

// Opens the dropdown's menu and clicks the entry whose accessible text is exactly this one.
// Entries can arrive after the menu opens, so a menu without the entry is closed and opened again
// until the time is up.
void StartedProgram::choose(QWidget *dropdown, const QString &entry) {
    VeskMenuItem *item = nullptr;
    auto shownEntries = [&] {
        QList<VeskMenuItem *> out;
        for (QWidget *w : programWindows(window_))
            for (VeskMenuItem *i : w->findChildren<VeskMenuItem *>())
                if (i->isVisible()) out << i;
        return out;
    };
    auto offered = [&] {
        for (VeskMenuItem *i : shownEntries())
            if (i->accessibleText() == entry) item = i;
        return item != nullptr;
    };
    QElapsedTimer waited;
    waited.start();
    bool open = false;
    while (!open && waited.elapsed() < scaledMs(10000)) {
        click(dropdown);
        open = pollUntil(offered, 1000);
        if (open) break;
        // The old menu must be gone before the next click, or that click would meet it instead of
        // the dropdown.
        press(Qt::Key_Escape);
        pollUntil([&] { return shownEntries().isEmpty(); }, 2000);
    }
    ASSERT_TRUE(open) << "no entry \"" << entry.toStdString() << "\" in the menu of "
                      << dropdown->objectName().toStdString()
                      << "; the window shows: " << shownTexts().join(QStringLiteral(" | ")).left(1500).toStdString();
    click(item);
}

void StartedProgram::type(QWidget *field, const QString &text) { typeInto(field, text); }

void StartedProgram::press(int key, Qt::KeyboardModifiers modifiers) {
    // The headless platform has no window manager to hand the focus back to
    // the main window when another window of the program closes; a person
    // would click it first.
    if (!QApplication::activeWindow() && window_ && window_->isVisible()) {
        window_->activateWindow();
        pollUntil([this] { return window_->isActiveWindow(); }, 1000);
    }
    // With no widget focused the key goes to the main window, so the window has to be open by
    // then.
    QWidget *target = QApplication::focusWidget();
    if (!target) target = window_;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

// A null widget, or one without an accessible interface, gives an empty name, so lookups can pass
// on what they found unchecked.
QString StartedProgram::spokenName(QWidget *widget) {
    QAccessibleInterface *a = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return a ? a->text(QAccessible::Name) : QString();
}

QAccessible::State StartedProgram::spokenState(QWidget *widget) {
    QAccessibleInterface *a = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return a ? a->state() : QAccessible::State();
}

// The names of the accessible children in their order. This also reaches items that are painted
// and have no widget of their own.
QStringList StartedProgram::spokenItems(QWidget *widget) {
    QStringList out;
    QAccessibleInterface *a = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    for (int i = 0; a && i < a->childCount(); ++i)
        if (QAccessibleInterface *item = a->child(i)) out << item->text(QAccessible::Name);
    return out;
}

// The index of the child that holds the accessible focus, or -1 when there is none.
int StartedProgram::spokenCurrentItem(QWidget *widget) {
    QAccessibleInterface *a = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    QAccessibleInterface *current = a ? a->focusChild() : nullptr;
    return current ? a->indexOfChild(current) : -1;
}

QStringList StartedProgram::menuEntries() const {
    QStringList out;
    for (QWidget *w : programWindows(window_))
        for (VeskMenuItem *i : w->findChildren<VeskMenuItem *>())
            if (i->isVisible()) out << spokenName(i);
    return out;
}

// The entry is found by its hot-tracked state as a screen reader gets it, not by its colours.
// Empty when no visible entry is lit.
QString StartedProgram::litEntry() const {
    for (QWidget *w : programWindows(window_))
        for (VeskMenuItem *i : w->findChildren<VeskMenuItem *>())
            if (i->isVisible() && spokenState(i).hotTracked) return spokenName(i);
    return {};
}

QWidget *StartedProgram::paletteField() const {
    return findNamed<QLineEdit>(QStringLiteral("Search commands and code"));
}

// Waits for the focus as well as the field, because keys pressed next go to whichever widget holds
// it.
QWidget *StartedProgram::openPalette() {
    press(Qt::Key_K, Qt::ControlModifier);
    QWidget *field = nullptr;
    const bool open = pollUntil(
        [&] {
            field = paletteField();
            return field && QApplication::focusWidget() == field;
        },
        10000);
    if (!open) {
        ADD_FAILURE() << "Ctrl+K opens no palette with the caret in its field";
        return nullptr;
    }
    return field;
}

// The field tells whether the palette is open; without it the list is not looked up at all.
QStringList StartedProgram::paletteResults() const {
    return paletteField() ? spokenItems(find(QStringLiteral("paletteResults"))) : QStringList();
}

bool StartedProgram::waitFor(const std::function<bool()> &done, int timeoutMs) { return pollUntil(done, timeoutMs); }

// Each text is listed once, however many widgets show it, in the order of the windows with the
// main one first.
QStringList StartedProgram::shownTexts() const {
    QStringList out;
    for (QWidget *w : programWindows(window_))
        for (const ShownText &t : textsIn(w))
            if (!out.contains(t.text)) out << t.text;
    return out;
}

// One shown text must equal this one; a part of a longer text does not count.
bool StartedProgram::showsText(const QString &text) const { return shownTexts().contains(text); }

bool StartedProgram::waitForText(const QString &text, int timeoutMs) {
    const bool shown = pollUntil([&] { return showsText(text); }, timeoutMs);
    if (!shown)
        ADD_FAILURE() << "\"" << text.toStdString() << "\" does not show; the window shows: "
                      << shownTexts().join(QStringLiteral(" | ")).left(2000).toStdString();
    return shown;
}

// Runs a real event loop until the program asks to exit, and answers the exit code. A run that
// reaches the limit answers 99 instead.
int StartedProgram::runUntilExit(const std::function<void()> &start, int limitMs) {
    Shutdown::setExitProcess([this](int code) {
        exitCodes_.push_back(code);
        QCoreApplication::exit(code);
    });
    QObject scope; // ends with the call, so its timers cannot end a later loop
    // start runs from a timer inside the loop, since an exit asked for before exec() would have no
    // effect on it.
    QTimer::singleShot(0, &scope, start);
    QTimer::singleShot(scaledMs(limitMs), &scope, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    // Back to only noting the codes, so a later exit does not end a loop it has nothing to do
    // with.
    Shutdown::setExitProcess([this](int c) { exitCodes_.push_back(c); });
    return code;
}

QString StartedProgram::logTail(int lines) const {
    // Before init() has given its log file, the default place in the data folder is read.
    const QString file = initialized_ ? startup_.logFile : instance_.dataDir() + QStringLiteral("/debug.log");
    const QStringList all = readFile(file).split(QLatin1Char('\n'));
    // Starts at 0 when the log is shorter than asked: with 100 lines and 40 wanted it starts at
    // 60, with 10 it takes them all.
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}
