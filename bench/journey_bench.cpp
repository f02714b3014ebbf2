// What a person does in the started program (the program as app/main.cpp
// starts it, against the stand-in daemon with a wallet), timed from the input
// to the paint that shows its result (on a real display the input goes
// through the X server and the paint counts once its pixels are there, see
// ServerInput): the Mode button pressed, the asset
// explorer opened over a registry of 5,000 assets, the block explorer opened,
// the first key of a search over the 5,000 typed, the registry's poll
// answering with one asset more while the explorer shows, keys typed into
// the auction browser's search over 5,000 auctions, and the auctions' poll
// over 5,000 auctions, unchanged and with one more, while the auction
// browser shows. Besides the time to the result, each records the longest
// turn of the event loop on the way (longest_turn_ms): a turn over one frame
// (16.7 ms) is a window that does not answer for that long. An opened page also records the time to its
// first paint (frame_ms), its frame, before it is filled (filled_ms).
// Beside each longest turn, the main thread's CPU time in it (longest_turn_cpu_ms and the like): on
// a shared machine the wall time also holds the waits for a core, so a change
// is best compared by that.
// While it waits for a result, the bench turns the event loop as the program's
// own loop would, but where that loop would sleep until something arrives,
// the bench sleeps 0.1 ms after each turn that found nothing to do and then
// looks again: it leaves the core to the program's threads, the daemon and
// the X server as a person's idle program does, instead of spinning on one of
// the cores they share. Whatever arrives meanwhile is handled at most that
// sleep later (about 0.15 ms with the kernel's usual timer slack, well under
// a millisecond); a result is never counted before its turn, nor before its
// pixels are on the screen.
//   build-rel/bench/journey_bench
// Build it with the optimised configuration of scripts/run:
//   BUILD_DIR=build-rel BUILD_TYPE=Release SOURCE_BATCH=40 scripts/build journey_bench
// Offscreen by default; on a display, as a person meets the program:
//   Xvfb :N -screen 0 1920x1080x24 & DISPLAY=:N QT_QPA_PLATFORM=xcb build-rel/bench/journey_bench
#include "app/pages/auctionbrowser/AuctionBrowserTabPage.h"
#include "app/providers/RidovuviProvider.h"
#include "bench/ServerInput.h"
#include "bench/WidgetBenchMain.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/program/StartedProgram.h"
#include "ui/config/PlatformBrightness.h"
#include "ui/pages/chainexplorer/BlockStrip.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/VeskApplication.h"
#include "ui/shell/nav/TopNav.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/settings/ToggleThemeButton.h"

#include "bench/StepTimes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

using Json = StandinDaemon::Json;

constexpr int kAssets = 5000;
// Fresh programs per opening: the first opening of a page is what is timed.
// Enough of them that the slowest says something of the worst case.
constexpr int kOpenings = 20;

// The program on its own clock: the tests' paced clock fires timers from a
// nested run of the event loop, so one turn timed here would hold the input,
// the page's paint and the timers due, which the program does in turns of
// their own.
StartedProgram::Options ownClock() {
    StartedProgram::Options o;
    o.pacedClock = false;
    return o;
}

// Paints of a widget or of anything inside it, seen by the application's
// event filter (a paint goes to the child that paints). A widget made by the
// input is known by its name: it is painted in the turn that makes it,
// before anything between turns could look it up.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> target;
    QString name;
    int paints = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        auto *w = static_cast<QWidget *>(o);
        if (target) {
            if (w == target || target->isAncestorOf(w)) ++paints;
        } else if (!name.isEmpty()) {
            for (QWidget *up = w; up; up = up->parentWidget())
                if (up->objectName() == name) {
                    ++paints;
                    break;
                }
        }
        return false;
    }
};

// What of a window has been painted while `counts` held, in the window's
// coordinates, from the paints of the window and of every widget in it: a new
// look is shown once the paints made in it cover the whole window.
class RepaintCover : public QObject {
public:
    RepaintCover(QWidget *window, std::function<bool()> counts) : window_(window), counts_(std::move(counts)) {
        qApp->installEventFilter(this);
    }
    ~RepaintCover() override { qApp->removeEventFilter(this); }
    bool whole() const { return window_ && QRegion(window_->rect()).subtracted(covered_).isEmpty(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType() || !window_) return false;
        auto *w = static_cast<QWidget *>(o);
        if ((w == window_ || window_->isAncestorOf(w)) && counts_())
            covered_ += static_cast<QPaintEvent *>(e)->region().translated(w->mapTo(window_, QPoint(0, 0)));
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<bool()> counts_;
    QRegion covered_;
};

struct Timed {
    double frameMs = -1;
    double resultMs = -1;
    double longestTurnMs = 0;
    double longestTurnCpuMs = 0; // the most CPU time of the main thread in one turn
    // The same over the turns after the input's own: a clock skipped by
    // seconds fires every timer due meanwhile in the input, turning the event
    // loop after each, which the program does in as many turns of its own.
    double laterTurnMs = 0;
    double laterTurnCpuMs = 0;
    bool ok = false;
};

// The worst of several timed steps: the slowest result, the longest turn and
// the most CPU time in one turn.
struct Worst {
    double result = 0, turn = 0, cpu = 0, laterTurn = 0, laterCpu = 0;
    explicit Worst(const std::vector<Timed> &runs) {
        for (const Timed &t : runs) {
            result = std::max(result, t.resultMs);
            turn = std::max(turn, t.longestTurnMs);
            cpu = std::max(cpu, t.longestTurnCpuMs);
            laterTurn = std::max(laterTurn, t.laterTurnMs);
            laterCpu = std::max(laterCpu, t.laterTurnCpuMs);
        }
    }
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Times the input's handling, then each turn of the event loop after it,
// into the longest turns of `t`.
class TurnClock {
public:
    TurnClock(Timed &t, const std::function<void()> &input) : t_(t) {
        clock_.start();
        const double inputCpu = threadCpuMs();
        input();
        t_.longestTurnMs = double(clock_.nsecsElapsed()) / 1e6;
        t_.longestTurnCpuMs = threadCpuMs() - inputCpu;
    }
    // The input's own turn ended at this many ms.
    double inputEnd() const { return t_.longestTurnMs; }
    // The ms since the input.
    double now() const { return double(clock_.nsecsElapsed()) / 1e6; }
    // Turns the event loop once; the ms since the input at the turn's end.
    // After a turn that found nothing to do, first leaves the core for
    // kIdleWait, untimed (see the header).
    double turn() {
        if (foundNothing_) {
            timespec wait{0, kIdleWait};
            nanosleep(&wait, nullptr);
        }
        const qint64 turnStart = clock_.nsecsElapsed();
        const double cpuStart = threadCpuMs();
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        foundNothing_ = dispatcher && !dispatcher->processEvents(QEventLoop::AllEvents);
        const qint64 turnEnd = clock_.nsecsElapsed();
        const double cpu = threadCpuMs() - cpuStart;
        t_.laterTurnMs = std::max(t_.laterTurnMs, double(turnEnd - turnStart) / 1e6);
        t_.laterTurnCpuMs = std::max(t_.laterTurnCpuMs, cpu);
        t_.longestTurnMs = std::max(t_.longestTurnMs, t_.laterTurnMs);
        t_.longestTurnCpuMs = std::max(t_.longestTurnCpuMs, cpu);
        return double(turnEnd) / 1e6;
    }

private:
    static constexpr long kIdleWait = 100'000; // ns
    Timed &t_;
    QElapsedTimer clock_;
    bool foundNothing_ = false;
};

ServerInput &serverInput() {
    static ServerInput in;
    return in;
}

// With JOURNEY_PERF_CONTROL=<control fifo>,<ack fifo> (perf record's
// --control=fifo:<control>,<ack> -D -1), a profiler records the timed steps
// alone: enabled at each input, disabled once its result is painted.
class ProfiledStep {
public:
    ProfiledStep() { command("enable"); }
    ~ProfiledStep() { end(); }
    // Ends the recording early: with JOURNEY_PERF_UNTIL=frame, once the frame is painted.
    void end() {
        if (on_) command("disable");
        on_ = false;
    }

private:
    bool on_ = true;
    static void command(const char *what) {
        static const QStringList fifos = qEnvironmentVariable("JOURNEY_PERF_CONTROL").split(QLatin1Char(','));
        if (fifos.size() != 2) return;
        static FILE *control = std::fopen(qPrintable(fifos[0]), "w");
        static FILE *ack = std::fopen(qPrintable(fifos[1]), "r");
        if (!control || !ack) return;
        std::fprintf(control, "%s\n", what);
        std::fflush(control);
        char answer[16];
        std::fgets(answer, sizeof answer, ack);
    }
};

// After input(), turns the event loop until `shown` (the widget that shows
// the result, or the one named shownName) has been painted since done() was
// last asked and done() holds; frameMs is the end of the turn in which
// `frame` (or the widget named frameName: an opened page's root), or anything
// inside it, was first painted after the input: the input's own turn when the
// page is painted in it. Each turn is timed, the input's handling too; the
// widgets are looked up and done() asked between turns, outside the times.
Timed timeToPaint(const std::function<void()> &input, const std::function<bool()> &done,
                  const std::function<QWidget *()> &shown, const std::function<QWidget *()> &frame,
                  const QString &shownName = QString(), const QString &frameName = QString(), int timeoutMs = 20000) {
    PaintWatch frameWatch;
    PaintWatch resultWatch;
    frameWatch.target = frame();
    frameWatch.name = frameName;
    resultWatch.target = shown();
    resultWatch.name = shownName;
    int paintsAsked = 0;
    Timed t;
    const bool untilFrame = qEnvironmentVariable("JOURNEY_PERF_UNTIL") == QLatin1String("frame");
    ProfiledStep profiled;
    TurnClock clock(t, input);
    double elapsed = clock.inputEnd();
    // A paint is seen as it starts: the result's time is taken once its
    // pixels are on the screen (a round trip to the X server after the turn
    // that painted it). The frame's is the end of its turn: a round trip
    // there would hold the program's loop, in this process, on the way.
    const auto shownAt = [&] {
        serverInput().awaitPixels();
        return clock.now();
    };
    if (frameWatch.paints > 0) t.frameMs = elapsed;
    if (untilFrame && t.frameMs >= 0) profiled.end();
    while (elapsed < timeoutMs) {
        if (!frameWatch.target) frameWatch.target = frame();
        if (!resultWatch.target) resultWatch.target = shown();
        elapsed = clock.turn();
        if (t.frameMs < 0 && frameWatch.paints > 0) t.frameMs = elapsed;
        if (untilFrame && t.frameMs >= 0) profiled.end();
        // The turn after which the result holds and has been painted.
        const bool painted = resultWatch.paints > paintsAsked;
        paintsAsked = resultWatch.paints;
        if (painted && done()) {
            t.resultMs = shownAt();
            t.ok = true;
            break;
        }
    }
    if (t.frameMs < 0) t.frameMs = t.resultMs;
    return t;
}

ServerInput &input() { return serverInput(); }

// A person's click at the widget's centre.
void click(QWidget *widget) { input().click(widget); }

// The asset poll as the provider's 10 s timer makes it: a fetch started in
// this turn. Its timer is not skipped to: a clock moved by ten seconds fires
// every other timer due meanwhile (the balance's, the streams' watchdogs, the
// prices') in the same stretch, which the running program never does, and
// the poll could end inside that stretch, untimed. Waits first (untimed) for a
// fetch under way to end, as the poll would be dropped behind it.
bool readyToPoll(StartedProgram &program, RidovuviProvider &provider) {
    return program.waitFor([&] { return !provider.isFetching(); }, 20000);
}
void pollNow(RidovuviProvider &provider) { detach(provider.fetch(), "journey_bench.poll"); }

QWidget *topTab(StartedProgram &program, const QString &label, bool second) {
    SidechainHomePage *page = program.home();
    if (!page) return nullptr;
    const auto &routes = page->topNav()->routes();
    int seen = 0;
    for (std::size_t i = 0; i < routes.size(); ++i)
        if (routes[i].label == label && seen++ == int(second)) return page->topNav()->tab(int(i));
    return nullptr;
}

// The field focused in the active window, with the pointer over it, as a
// person who clicked it; keys sent through the X server go to the window that
// has the server's focus.
bool focusForTyping(StartedProgram &program, QLineEdit *line) {
    input().pointAt(line);
    line->window()->activateWindow();
    line->setFocus(Qt::MouseFocusReason);
    return program.waitFor([&] { return line->window()->isActiveWindow() && line->hasFocus(); });
}

// The program on its home page with a wallet; with assets, a registry that large.
bool openHome(StartedProgram &program, int assets) {
    StandinDaemon &daemon = program.startDaemon();
    daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    if (assets > 0)
        daemon.post(QStringLiteral("/state/velmora/register"), Json{{"prefix", "asset"}, {"count", assets}});
    return program.openHome(QSize(1280, 800)) != nullptr;
}

void reportOpenings(benchmark::State &state, const std::vector<Timed> &runs) {
    double frame = 0, filled = 0, turn = 0, turnCpu = 0;
    for (const Timed &t : runs) {
        frame = std::max(frame, t.frameMs);
        filled = std::max(filled, t.resultMs);
        turn = std::max(turn, t.longestTurnMs);
        turnCpu = std::max(turnCpu, t.longestTurnCpuMs);
    }
    std::vector<double> results;
    for (const Timed &t : runs) results.push_back(t.resultMs);
    std::sort(results.begin(), results.end());
    state.counters["frame_ms"] = frame;
    state.counters["filled_ms"] = filled;
    state.counters["filled_median_ms"] = results.empty() ? 0 : results[results.size() / 2];
    state.counters["longest_turn_ms"] = turn;
    state.counters["longest_turn_cpu_ms"] = turnCpu;
    state.counters["openings"] = double(runs.size());
}

void BM_ModeButtonPress(benchmark::State &state) {
    StartedProgram program(ownClock());
    if (!openHome(program, 0)) return state.SkipWithError("no home page");
    SidechainSettingsPage::setSection(0);
    program.tabs()->setActiveIndex(program.tabs()->indexOf(SidechainSettingsRoute::kName));
    auto *toggle = program.waitForWidget<ToggleThemeButton>(QStringLiteral("toggleThemeButton"));
    if (!toggle) return state.SkipWithError("no Mode button");
    // A person presses the button once the page shows it: the new page's
    // polish, layout and first paint are its opening's, not the first press's.
    {
        PaintWatch shown;
        shown.target = toggle->button();
        if (!program.waitFor([&] { return shown.paints > 0; })) return state.SkipWithError("no Mode button painted");
    }
    input().pointAt(toggle->button());
    QPointer<QWidget> window = program.window();
    StepTimes steps;
    double longest = 0, longestCpu = 0;
    const auto nextValue = [&] {
        return toggle->themeValue() == VeskThemeValues::system ? VeskThemeValues::dark
               : toggle->themeValue() == VeskThemeValues::dark ? VeskThemeValues::light
                                                               : VeskThemeValues::system;
    };
    const auto showsDark = [](VeskThemeValues value) {
        return value == VeskThemeValues::dark || (value == VeskThemeValues::system && !PlatformBrightness::isLight());
    };
    int unchanged = 0;
    for (auto _ : state) {
        // A press between two values that look alike (light and a light
        // system) changes nothing to wait for: made, but not timed.
        while (showsDark(nextValue()) == VeskTheme::application().data().isDark()) {
            const VeskThemeValues before = toggle->themeValue();
            click(toggle->button());
            ++unchanged;
            // A click through the X server arrives in a later turn.
            if (!program.waitFor([&] { return toggle->themeValue() != before && !toggle->button()->isLoading(); }))
                return state.SkipWithError("an untimed press was not taken");
        }
        const bool dark = showsDark(nextValue());
        // The look is shown when the whole window has been painted in it.
        const auto inNewLook = [&] { return VeskTheme::application().data().isDark() == dark; };
        RepaintCover cover(window, inNewLook);
        const Timed t = timeToPaint([&] { click(toggle->button()); }, [&] { return inNewLook() && cover.whole(); },
                                    [&] { return window.data(); }, [&] { return window.data(); });
        if (!t.ok) return state.SkipWithError("the window was not painted whole in the new look");
        steps.add(t.resultMs);
        longest = std::max(longest, t.longestTurnMs);
        longestCpu = std::max(longestCpu, t.longestTurnCpuMs);
        state.SetIterationTime(t.resultMs / 1000);
        // Its write lands before the next press, as with a person's pace.
        program.waitFor([&] { return !toggle->button()->isLoading(); });
    }
    steps.report(state);
    state.counters["longest_turn_ms"] = longest;
    state.counters["longest_turn_cpu_ms"] = longestCpu;
    state.counters["untimed_presses"] = unchanged;
}
BENCHMARK(BM_ModeButtonPress)->Iterations(StepTimes::kMinSteps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenAssetExplorer5k(benchmark::State &state) {
    std::vector<Timed> runs;
    int listedAtClick = 0;
    for (auto _ : state) {
        StartedProgram program(ownClock());
        if (!openHome(program, kAssets)) return state.SkipWithError("no home page");
        // As a person who opens the program and clicks Explorer once the
        // bottom bar says the stack is connected: nothing here asks for the
        // registry, only what the program asked for by itself is there.
        QWidget *tab = topTab(program, QStringLiteral("Explorer"), true);
        if (!tab) return state.SkipWithError("no asset explorer entry");
        if (!program.waitForStack()) return state.SkipWithError("the stack never came up");
        input().pointAt(tab);
        // Whether the daemon had answered the program's listing by the click
        // (from its call log: a lookup here would make the provider).
        for (const Json &call : program.calls(QStringLiteral("ListRidovuvi")))
            if (call.contains("response")) {
                ++listedAtClick;
                break;
            }
        auto table = [&]() -> QWidget * { return program.find<VeskTable>(QStringLiteral("assetTable")); };
        const Timed t = timeToPaint([&] { click(tab); },
                                    [&] {
                                        auto *v = static_cast<VeskTable *>(table());
                                        return v && v->model() && v->model()->rowCount() == kAssets;
                                    },
                                    table, [] { return nullptr; }, QStringLiteral("assetTable"),
                                    QStringLiteral("assetExplorerTabPage"));
        if (!t.ok) return state.SkipWithError("the table of 5,000 was not painted");
        runs.push_back(t);
        state.SetIterationTime(t.resultMs / 1000);
    }
    reportOpenings(state, runs);
    state.counters["listed_at_click"] = listedAtClick;
}
BENCHMARK(BM_OpenAssetExplorer5k)->Iterations(kOpenings)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenBlockExplorer(benchmark::State &state) {
    std::vector<Timed> runs;
    for (auto _ : state) {
        StartedProgram program(ownClock());
        if (!openHome(program, 0)) return state.SkipWithError("no home page");
        const Json mined = program.daemon().post(QStringLiteral("/state/sync/mine"), Json{{"count", 12}});
        QWidget *tab = topTab(program, QStringLiteral("Explorer"), false);
        if (!tab) return state.SkipWithError("no block explorer entry");
        // The program knows the new tips, as a person who saw the blocks come on the home page.
        const auto sync = locator().get<SyncProvider>();
        const auto tipsKnown = [&] {
            const auto &main = sync->mainchainSyncInfo();
            if (!main || main->blocks < mined["tip"].get<double>()) return false;
            for (const auto &[type, info] : sync->sidechains())
                if (info.blocks < mined["sideHeights"]["ridovuvi"].get<double>()) return false;
            return !sync->sidechains().empty();
        };
        if (!program.waitFor(tipsKnown, 20000)) return state.SkipWithError("the mined blocks never came");
        input().pointAt(tab);
        auto strip = [&]() -> QWidget * { return program.find(QStringLiteral("explorerStrip")); };
        const Timed t =
            timeToPaint([&] { click(tab); },
                        [&] {
                            auto *s = qobject_cast<BlockStrip *>(strip());
                            return s && s->cardCount() > 1;
                        },
                        strip, [] { return nullptr; }, QStringLiteral("explorerStrip"), QStringLiteral("explorerPage"));
        if (!t.ok) return state.SkipWithError("the block explorer was not painted");
        runs.push_back(t);
        state.SetIterationTime(t.resultMs / 1000);
    }
    reportOpenings(state, runs);
}
BENCHMARK(BM_OpenBlockExplorer)->Iterations(kOpenings)->UseManualTime()->Unit(benchmark::kMillisecond);

// The asset explorer open over 5,000; the first key of a search typed, and
// the registry's poll answering with one asset more.
void BM_AssetSearchFirstKeystroke5k(benchmark::State &state) {
    std::vector<Timed> keys;
    std::vector<Timed> polls;
    for (auto _ : state) {
        StartedProgram program(ownClock());
        if (!openHome(program, kAssets)) return state.SkipWithError("no home page");
        QWidget *tab = topTab(program, QStringLiteral("Explorer"), true);
        if (!tab) return state.SkipWithError("no asset explorer entry");
        click(tab);
        auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"), 20000);
        if (!table || !program.waitFor([&] { return table->model() && table->model()->rowCount() == kAssets; }, 20000))
            return state.SkipWithError("no table of 5,000");
        auto *field = program.find(QStringLiteral("assetSearch"));
        auto *line = field ? field->findChild<QLineEdit *>() : nullptr;
        if (!line) return state.SkipWithError("no search field");
        if (!focusForTyping(program, line)) return state.SkipWithError("the search field took no focus");
        // The rows whose name or hash holds a "1".
        const Timed key =
            timeToPaint([&] { input().key(line, Qt::Key_1); }, [&] { return table->model()->rowCount() != kAssets; },
                        [&] { return table; }, [&] { return table; });
        if (!key.ok) return state.SkipWithError("the search's rows were not painted");
        keys.push_back(key);
        state.SetIterationTime(key.resultMs / 1000);

        input().key(line, Qt::Key_Backspace);
        if (!program.waitFor([&] { return table->model()->rowCount() == kAssets; }))
            return state.SkipWithError("the search did not clear");
        program.daemon().post(QStringLiteral("/state/velmora/register"), Json{{"prefix", "more"}, {"count", 1}});
        const auto provider = locator().get<RidovuviProvider>();
        if (!readyToPoll(program, *provider)) return state.SkipWithError("a fetch never ended");
        const Timed poll =
            timeToPaint([&] { pollNow(*provider); }, [&] { return table->model()->rowCount() == kAssets + 1; },
                        [&] { return table; }, [&] { return table; });
        if (!poll.ok) return state.SkipWithError("the poll's new row was not painted");
        polls.push_back(poll);
    }
    const Worst key(keys), poll(polls);
    state.counters["key_ms"] = key.result;
    state.counters["longest_turn_ms"] = key.turn;
    state.counters["longest_turn_cpu_ms"] = key.cpu;
    state.counters["poll_longest_turn_ms"] = poll.turn;
    state.counters["poll_longest_turn_cpu_ms"] = poll.cpu;
    state.counters["poll_shown_ms"] = poll.result;
}
BENCHMARK(BM_AssetSearchFirstKeystroke5k)->Iterations(kOpenings)->UseManualTime()->Unit(benchmark::kMillisecond);

// The auction browser open over 5,000 auctions (upcoming, active and ended
// ones mixed); keys typed into its search as a person types a part of an id,
// narrowing the list and widening it again, each timed from the key to the
// painted rows of its result.
void BM_AuctionSearchKeystrokes5k(benchmark::State &state) {
    constexpr int kAuctions = 5000;
    StartedProgram program(ownClock());
    if (!openHome(program, 50)) return state.SkipWithError("no home page");
    program.daemon().post(QStringLiteral("/state/auctions/fill"), Json{{"count", kAuctions}});
    QWidget *tab = topTab(program, QStringLiteral("Auctions"), false);
    if (!tab) return state.SkipWithError("no auction browser entry");
    click(tab);
    auto *page = program.waitForWidget<AuctionBrowserTabPage>(QStringLiteral("auctionBrowserTabPage"), 20000);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("auctionTable"), 20000);
    if (!page || !table ||
        !program.waitFor([&] { return table->model()->rowCount() == kAuctions && page->model().currentBlock() > 0; },
                         20000))
        return state.SkipWithError("no table of 5,000 auctions");
    auto *field = program.find(QStringLiteral("auctionSearch"));
    auto *line = field ? field->findChild<QLineEdit *>() : nullptr;
    if (!line) return state.SkipWithError("no search field");
    if (!focusForTyping(program, line)) return state.SkipWithError("the search field took no focus");
    // What each query should list, worked out here from the auctions shown.
    const auto expected = [&](const QString &query) {
        const QString q = query.toLower();
        int n = 0;
        for (const DutchAuctionEntry &a : page->model().allAuctions())
            n += q.isEmpty() || a.id.toLower().contains(q) || a.baseAsset.toLower().contains(q) ||
                 a.quoteAsset.toLower().contains(q);
        return n;
    };
    // Three characters typed and taken back, with another part each time.
    const QList<QList<Qt::Key>> words = {{Qt::Key_E, Qt::Key_3, Qt::Key_A},
                                         {Qt::Key_7, Qt::Key_C, Qt::Key_0},
                                         {Qt::Key_B, Qt::Key_9, Qt::Key_F},
                                         {Qt::Key_1, Qt::Key_D, Qt::Key_5}};
    StepTimes keys;
    double longest = 0, longestCpu = 0;
    int word = 0;
    for (auto _ : state) {
        QList<Qt::Key> typed = words[word++ % words.size()];
        for (int i = int(typed.size()) - 1; i >= 0; --i) typed.append(Qt::Key_Backspace);
        for (const Qt::Key key : typed) {
            QString text = line->text();
            if (key == Qt::Key_Backspace) text.chop(1);
            else text += QTest::keyToAscii(key);
            const int rows = expected(text);
            const int renders = page->renderCount();
            // A key that keeps the same auctions (a typed character that all
            // of them hold) has no rows to paint: its result is the field.
            QWidget *shown = rows == table->model()->rowCount() ? static_cast<QWidget *>(line) : table;
            const Timed t = timeToPaint([&] { input().key(line, key); },
                                        [&] {
                                            return page->renderCount() > renders &&
                                                   page->model().searchText() == text &&
                                                   table->model()->rowCount() == rows;
                                        },
                                        [&] { return shown; }, [&] { return shown; });
            if (!t.ok) return state.SkipWithError("a key's rows were not painted");
            keys.add(t.resultMs);
            longest = std::max(longest, t.longestTurnMs);
            longestCpu = std::max(longestCpu, t.longestTurnCpuMs);
        }
    }
    keys.report(state);
    state.counters["longest_turn_ms"] = longest;
    state.counters["longest_turn_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_AuctionSearchKeystrokes5k)->Iterations(StepTimes::kMinSteps / 6 + 1)->Unit(benchmark::kMillisecond);
// Turns the event loop after input() until done() holds, and then for
// settleMs more (what the result sets off), timing each turn as timeToPaint
// does; for a step that paints nothing when it goes well.
Timed longestTurnUntil(const std::function<void()> &input, const std::function<bool()> &done, int settleMs,
                       int timeoutMs = 20000) {
    Timed t;
    TurnClock clock(t, input);
    double doneAt = -1;
    for (double elapsed = 0; elapsed < timeoutMs && (doneAt < 0 || elapsed < doneAt + settleMs);) {
        elapsed = clock.turn();
        if (doneAt < 0 && done()) {
            doneAt = elapsed;
            t.resultMs = elapsed;
            t.ok = true;
        }
    }
    return t;
}

// The auction browser open over count auctions (active, upcoming and
// ended ones); the auctions' poll answering first as before, then with one
// auction more. The longest turn of each poll is what a person would feel as
// the window not answering; poll_turn is the longest of the turns after the
// one that started the poll.
void auctionPoll(benchmark::State &state, int count) {
    std::vector<Timed> same;
    std::vector<Timed> changed;
    for (auto _ : state) {
        StartedProgram program(ownClock());
        if (!openHome(program, 0)) return state.SkipWithError("no home page");
        const auto add = [&](int count, qint64 startBlock, qint64 duration) {
            program.daemon().post(QStringLiteral("/state/auctions/add"), Json{{"count", count},
                                                                              {"baseAmount", 250},
                                                                              {"initialPrice", 50'000},
                                                                              {"finalPrice", 1'000},
                                                                              {"startBlock", startBlock},
                                                                              {"duration", duration}});
        };
        add(count * 2 / 5, 0, 1'000'000);
        add(count * 2 / 5, 1'000'000, 144);
        add(count - 2 * (count * 2 / 5), 0, 1);
        QWidget *tab = topTab(program, QStringLiteral("Auctions"), false);
        if (!tab) return state.SkipWithError("no auction browser entry");
        click(tab);
        auto *table = program.waitForWidget<VeskTable>(QStringLiteral("auctionTable"), 20000);
        if (!table || !program.waitFor([&] { return table->model() && table->model()->rowCount() == count; }, 20000))
            return state.SkipWithError("no table of all the auctions");
        // The fetch that brought them has ended, so the polls timed below are their own.
        const auto provider = locator().get<RidovuviProvider>();
        if (!program.waitFor([&] { return provider->initialized() && !provider->isFetching(); }))
            return state.SkipWithError("the first fetch never ended");

        // The daemon's call log keeps 16 MiB, a few answers of 20,000 auctions:
        // emptied, it tells the poll's own call whatever came before.
        program.daemon().control("DELETE", QStringLiteral("/calls"));
        const Timed unchanged =
            longestTurnUntil([&] { pollNow(*provider); }, [&] { return !provider->isFetching(); }, 500);
        if (!unchanged.ok || program.calls(QStringLiteral("DutchAuctions")).empty())
            return state.SkipWithError("the unchanged poll did not run");
        same.push_back(unchanged);

        add(1, 0, 1'000'000);
        if (!readyToPoll(program, *provider)) return state.SkipWithError("a fetch never ended");
        const Timed poll =
            timeToPaint([&] { pollNow(*provider); }, [&] { return table->model()->rowCount() == count + 1; },
                        [&] { return table; }, [&] { return table; });
        if (!poll.ok) return state.SkipWithError("the poll's new auction was not painted");
        changed.push_back(poll);
        state.SetIterationTime(poll.resultMs / 1000);
    }
    const Worst unchanged(same), more(changed);
    state.counters["unchanged_longest_turn_ms"] = unchanged.turn;
    state.counters["unchanged_longest_turn_cpu_ms"] = unchanged.cpu;
    state.counters["changed_longest_turn_ms"] = more.turn;
    state.counters["changed_longest_turn_cpu_ms"] = more.cpu;
    state.counters["changed_shown_ms"] = more.result;
    state.counters["unchanged_poll_turn_cpu_ms"] = unchanged.laterCpu;
    state.counters["changed_poll_turn_ms"] = more.laterTurn;
    state.counters["changed_poll_turn_cpu_ms"] = more.laterCpu;
}

void BM_AuctionPoll5k(benchmark::State &state) { auctionPoll(state, 5000); }
BENCHMARK(BM_AuctionPoll5k)->Iterations(kOpenings)->UseManualTime()->Unit(benchmark::kMillisecond);
// The same over 20,000 auctions: what grows with the list.
void BM_AuctionPoll20k(benchmark::State &state) { auctionPoll(state, 20'000); }
BENCHMARK(BM_AuctionPoll20k)->Iterations(kOpenings)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Figures taken on a display without the XTest extension would not hold
    // the server's delivery: the run says which input it had.
    return runWidgetBenchmarks<VeskApplication>(argc, argv, [] {
        std::fprintf(stderr, "journey_bench on %s, input %s\n", qPrintable(QGuiApplication::platformName()),
                     input().throughServer() ? "through the X server (XTest)" : "handed to the window (QTest)");
    });
}
