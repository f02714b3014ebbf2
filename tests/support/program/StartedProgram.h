#pragma once

#include "tests/support/PacedClock.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/StrayWindowWatch.h"
#include "tests/support/TempEnv.h"
#include "tests/ui/pages/ShownTexts.h"
#include "ui/shell/SidechainStartup.h"
#include "ui/theme/VeskThemeData.h"

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class DaemonConnectionCard;
class VeskDialogRoute;
class AppRouter;
class BottomNav;
class SidechainHomePage;
class SidechainModule;
class TabRouter;

// The program as app/main.cpp starts it, inside the test process: the
// start-up's set-up (SidechainStartup::init with a RidovuviModule: the
// module, its router, every service and the backend boot) and its main window
// (runMainWindow), with a fresh data folder and Dorvane folder, a free
// instance port, the providers' watches, streams and polls on, and a clock
// that keeps pace with real time and can skip ahead (PacedClock).
//
//     StartedProgram program;                 // a stand-in of the test's own
//     program.startDaemon().post("/state/wallets/create", {{"name", "Main"}});
//     SidechainHomePage *home = program.openHome();
//     program.click(program.find("createTile"));
//     ASSERT_TRUE(program.waitForText("Wallet Created"));
//
// With Daemon::bootedByProgram nothing answers on the port at start: the
// program starts the stand-in itself from <data folder>/assets/bin/craveld
// (a wrapper placed there as scripts/run places it), with its own boot
// arguments, as on a first run; daemon() is that stand-in once it is up.
//
// A part of a page that shows as a bare window of its own while the program
// runs fails the test (StrayWindowWatch).
//
// The destructor closes the window, stops the program's services and the
// stand-in, and restores the environment, the look and the clock.
class StartedProgram {
public:
    enum class Daemon {
        standin,         // the test starts it (startDaemon) before the program
        bootedByProgram, // the program starts it, as on a machine with no daemon running
    };
    struct Options {
        // The providers start their watches, streams and polls as in the
        // program; off, they start none (the test mode's default).
        bool streams = true;
        Daemon daemon = Daemon::standin;
        // Further arguments of the stand-in (also of the one the program starts).
        QStringList standinArgs;
        // The paced clock (clock()) fires the program's timers from a nested
        // run of the event loop, several turns in one; off, they run on the
        // program's own clock, each in a turn of its own, as a person meets
        // them (a benchmark of turns), and clock() is not there.
        bool pacedClock = true;
    };

    StartedProgram();
    explicit StartedProgram(Options options);
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    TempInstance &instance() { return instance_; }
    PacedClock &clock() { return *clock_; }
    const std::shared_ptr<SidechainModule> &module() const { return module_; }
    // The exit codes the process would have ended with (Shutdown::exitProcess).
    const std::vector<int> &exitCodes() const { return exitCodes_; }

    // Daemon::standin: starts the stand-in on the instance port now (init()
    // does when the test has not); further arguments after the options' ones.
    StandinDaemon &startDaemon(const QStringList &args = {});
    // Daemon::bootedByProgram, before init(): runs a stand-in of the test's
    // own on the instance's folders, lets `prepare` shape its state and stops
    // it, so that the daemon the program starts carries on from that state.
    void prepareDaemonState(const std::function<void(StandinDaemon &)> &prepare);
    // While held, the next start of the program's daemon waits before it runs
    // (a daemon that takes its time to come up); release lets it go on.
    void holdDaemonStart();
    void releaseDaemonStart();
    // While set, every start of the program's daemon ends at once with code 1
    // and a line on its standard error (a daemon that cannot start yet).
    void failDaemonStarts();
    // The same, but each start ends only once it is over: once the program
    // has written the pid file that names it (a daemon that fails a moment in).
    void failDaemonStartsLate();
    void letDaemonStart();
    // The stand-in: the test's own, or the one the program started once it
    // is up (waits for its ready line; throws when none comes).
    StandinDaemon &daemon();
    // What the daemon the program started wrote so far: its log, then its errors.
    QString daemonOutput() const;
    // The daemon's call log, only the calls of one method ("ListBinaries" or its full path).
    std::vector<StandinDaemon::Json> calls(const QString &method);
    // The newest answer of a method ("response"), an empty object until it has one.
    StandinDaemon::Json lastAnswer(const QString &method);

    // The start-up as the program runs it, before its window.
    const SidechainStartup::Result &init();
    const SidechainStartup::Result &startup() const { return startup_; }
    // The main window (init() first when it has not run); size: a resize after it opened.
    QWidget *openWindow(QSize size = {});
    QWidget *window() const { return window_; }
    // The window and then the home page, past the route guards.
    SidechainHomePage *openHome(QSize size = {});
    // The home page of the window already open, once it shows.
    SidechainHomePage *waitForHome();
    // How most journeys begin: the stand-in started with a wallet named Main
    // (its node funded when fundSats is given), then the home page at that
    // size; with homeOnly, the home page is the only route; with stack, the
    // chain is up (waitForStack). The home page, or nullptr and a failure.
    struct Journey {
        QSize size;
        qint64 fundSats = 0;
        bool homeOnly = false;
        bool stack = false;
        // The window made the active one, as keys need.
        bool active = false;
        // Runs once the daemon holds the wallet, before the window opens
        // (to place a tool beside it, for instance).
        std::function<void(StandinDaemon &)> beforeOpen;
    };
    SidechainHomePage *startJourney(const Journey &journey);

    std::shared_ptr<AppRouter> router() const;
    // The root router's stack is these routes (waits); a failure names what it shows instead.
    bool shows(const QStringList &routeNames, int timeoutMs = 20000);
    SidechainHomePage *home() const;
    TabRouter *tabs() const;
    BottomNav *bottomBar() const;
    // The bottom bar's status line, or its tooltip where the line does not show.
    QString bottomBarLine() const;
    // Waits until the bottom bar reads "All binaries connected": the daemon
    // has brought up the chain, so the node answers, as a person waits for it.
    bool waitForStack(int timeoutMs = 30000);

    // The visible widget of that type and object name in one of the
    // program's windows (the main window first), or nullptr.
    template <class T = QWidget>
    T *find(const QString &objectName) const {
        return qobject_cast<T *>(findWidget(objectName, &T::staticMetaObject));
    }
    // The visible widget of that type that itself shows this text (a button's label).
    template <class T = QWidget>
    T *findShowing(const QString &text) const {
        return qobject_cast<T *>(findWidgetShowing(text, &T::staticMetaObject));
    }
    // The visible widget of that type that a screen reader hears by that
    // name (an icon's button, a menu of the bar).
    template <class T = QWidget>
    T *findNamed(const QString &name) const {
        return qobject_cast<T *>(findWidgetNamed(name, &T::staticMetaObject));
    }
    // Waits until such a widget shows.
    template <class T = QWidget>
    T *waitForWidget(const QString &objectName, int timeoutMs = 10000) const {
        return qobject_cast<T *>(waitForWidget(objectName, &T::staticMetaObject, timeoutMs));
    }
    // A person's click: a press and release at the widget's centre, sent to
    // its window, which passes it to what lies there, once the widget shows
    // there (a control just added waits for its layout). Fails the test when
    // something else still lies over the widget after a few seconds.
    void click(QWidget *widget);
    // Waits until the widget of that object name shows, then clicks it;
    // fails the test when none shows.
    void clickWhenShown(const QString &objectName, int timeoutMs = 10000);
    // The same at a point of the widget (a table's row).
    void click(QWidget *widget, QPoint at);
    // The pointer moved onto the widget's centre (a hover menu opens).
    void hover(QWidget *widget);
    // Clicks the top bar's entry with that label (the later of two alike when `second`).
    void clickTab(const QString &label, bool second = false);
    // The dialog open on top of the window, none when none is (or it is closing).
    VeskDialogRoute *openDialog() const;
    // The card of the open Daemon Status dialog whose title begins with the name.
    DaemonConnectionCard *daemonCard(const QString &name) const;
    // Types a whole new auction into the Dutch Auction page's creation form
    // (100 gold for btc, blocks 1 to 11, priced from 50 down to 5).
    void fillAuctionCreation();
    // The smallest window the program is made for.
    static constexpr QSize kSmallWindow{1200, 600};
    // Whether the whole widget can be seen: inside the viewport of every
    // scroll view around it and inside the window.
    static bool wholeInView(QWidget *w);
    // Scrolls every scroll view around the widget until it shows whole, as a
    // person scrolls to a control below the fold before clicking it.
    static void scrollIntoView(QWidget *w);
    // One running auction with that id (500 sats, priced from 10 down to 1)
    // added on the node, and the auction browser opened until its table
    // lists it; whether it did.
    bool listAuction(const QString &id);
    // Clicks a page's own tab with that label (an entry of a tab bar inside
    // the page, or a segment that shows a section).
    void clickPageTab(const QString &label);
    // A table's rows as they show: each row's id (what the table selects it
    // by) and its cells' texts, for the visible table of that object name;
    // empty when none shows.
    struct TableRow {
        QString id;
        QStringList cells;
    };
    std::vector<TableRow> tableRows(const QString &tableName) const;
    // Clicks a row of the visible table of that object name.
    void clickRow(const QString &tableName, int row);
    // Opens a dropdown (or any control with a menu) with a click and clicks
    // the menu's entry of that text. A menu lists what the page knew when it
    // opened: while the entry is missing, it is closed and opened again.
    void choose(QWidget *dropdown, const QString &entry);
    // Types into the field (or the text editor inside it) after selecting
    // what it holds, as a person replacing it would.
    void type(QWidget *field, const QString &text);
    // A key press and release on the widget that has the focus (else the window).
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // What a screen reader hears of a widget: its name, its state, its items
    // (the cards of a strip, the rows of a list) by name, and the index of
    // the item it is on (-1 for none).
    static QString spokenName(QWidget *widget);
    static QAccessible::State spokenState(QWidget *widget);
    static QStringList spokenItems(QWidget *widget);
    static int spokenCurrentItem(QWidget *widget);
    // The entries of the menus that show now, by name, and the one lit
    // (under the pointer or by the keys), empty when none is.
    QStringList menuEntries() const;
    QString litEntry() const;
    // Ctrl+K: the command palette opens with the caret in its field, which it
    // answers (nullptr, and a failure, when it does not).
    QWidget *openPalette();
    // The palette's field while it is open, else nullptr.
    QWidget *paletteField() const;
    // The palette's results as they show, by name; empty when it is closed.
    QStringList paletteResults() const;
    // Runs the program until done() holds (real time on the paced clock).
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);
    // Every text the program's visible windows show now (labels, the kit's
    // texts and controls, fields), each once.
    QStringList shownTexts() const;
    bool showsText(const QString &text) const;
    bool waitForText(const QString &text, int timeoutMs = 10000);

    // Runs the event loop as the program does (the last window closing ends
    // it only there), calling start from it, until the process would end;
    // answers its exit code, 99 when it did not end within limitMs.
    int runUntilExit(const std::function<void()> &start, int limitMs);

    // The last lines of the program's debug.log, for failure messages.
    QString logTail(int lines = 30) const;

    // Texts a window shows (tests/ui/pages/ShownTexts.h).
    using ShownText = ::ShownText;
    static QList<ShownText> textsIn(QWidget *window) { return shownTextsIn(window); }

private:
    QWidget *findWidget(const QString &objectName, const QMetaObject *type) const;
    QWidget *findWidgetShowing(const QString &text, const QMetaObject *type) const;
    QWidget *findWidgetNamed(const QString &name, const QMetaObject *type) const;
    QWidget *waitForWidget(const QString &objectName, const QMetaObject *type, int timeoutMs) const;
    void click(QWidget *widget, const std::function<QPoint()> &point);
    void placeDaemonWrapper();
    StandinDaemon &attachBootedDaemon();
    void stopBootedDaemon();

    Options options_;
    TempInstance instance_;
    std::unique_ptr<PacedClock> clock_;
    std::shared_ptr<SidechainModule> module_;
    std::unique_ptr<StandinDaemon> daemon_;
    SidechainStartup::Result startup_;
    bool initialized_ = false;
    QWidget *window_ = nullptr;
    std::vector<int> exitCodes_;
    VeskThemeData savedLook_;
    qreal savedScale_ = 1.0;
    int controlPort_ = 0;
    QString holdFile_;
    QString failFile_;
    QString failLateFile_;
    StrayWindowWatch strayWindows_;
};
