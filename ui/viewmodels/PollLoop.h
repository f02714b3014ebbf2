#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <set>

#include <qcoro/qcorotask.h>

class Timer;

// The poll of a view model that refreshes on a period, on the program's Clock,
// in one of two modes.
//
// Mode::poll (the default): start() calls at once and then every `periodMs`,
// one call at a time (a tick that comes while a call is out is skipped, never
// queued), each call held to `timeLimitMs` (past it the poll counts as failed
// and its late answer is dropped; the unary daemon calls it sent at once are
// dropped by the transport at the same limit; the next call still waits until
// that one has returned), the last failure kept for the page to show until a
// call succeeds, and nothing at all once stopped (the view model's dispose).
//
// Mode::autoRefresh, a view the user loads by hand that has an auto-refresh
// switch: the call that ends last wins. The loop is live from its
// construction; pollNow() (the view's load, Refresh, Retry) and every tick
// start a call at once, even while others are out, and every call's end is
// reported as it comes, so what stays is the answer that arrived last. The
// call asks isCurrent() with its number before it stores what it got (false
// once the loop stopped or that call's time limit ran out). setTicking() is
// the switch: on, the first tick comes a whole period later; off, the calls
// out still end as usual. A `timeLimitMs` of 0 leaves the limits to the call
// itself; otherwise the newest call is held to it.
class PollLoop : public QObject {
    Q_OBJECT
public:
    using Call = std::function<QCoro::Task<void>()>;
    // A call that is told its number, for isCurrent().
    using NumberedCall = std::function<QCoro::Task<void>(quint64 call)>;

    enum class Mode { poll, autoRefresh };

    struct Options {
        int periodMs = 5000;
        // 0: no limit from the loop.
        int timeLimitMs = 10000;
        // The text put before the error ("Refresh failed: " + the error).
        QString failurePrefix = QStringLiteral("Refresh failed: ");
        Mode mode = Mode::poll;
    };

    PollLoop(Call call, Options options, QObject *parent = nullptr);
    PollLoop(NumberedCall call, Options options, QObject *parent = nullptr);

    // Polls at once, then every period (an autoRefresh loop is live from its
    // construction: there it only matters after a stop()).
    void start();
    // No more calls; the answer of one still out is dropped.
    void stop();
    // A tick now, as the timer's (in Mode::poll skipped while a call is out).
    void pollNow();
    // Whether the period's ticks run; the first after turning them on comes a
    // whole period later. Calls already out are not touched.
    void setTicking(bool on);

    bool isStopped() const { return stopped_; }
    bool isTicking() const;
    // Mode::poll: the one call is out; Mode::autoRefresh: any call is.
    bool callOut() const { return options_.mode == Mode::poll ? out_ : !live_.empty(); }
    int callsStarted() const { return started_; }
    int ticksSkipped() const { return skipped_; }
    // Whether the call of that number still counts: the loop runs, its time
    // limit has not run out and (Mode::poll) no later call has started.
    bool isCurrent(quint64 call) const;
    // The last failure in words, none after a success.
    const std::optional<QString> &error() const { return error_; }

signals:
    // A call ended (answered, failed or timed out).
    void finished();

private:
    QCoro::Task<void> run(quint64 attempt);
    void end(quint64 attempt, std::optional<QString> error);

    NumberedCall call_;
    Options options_;
    Timer *period_;
    Timer *limit_;
    bool stopped_ = true;
    bool out_ = false;
    quint64 attempt_ = 0;
    int started_ = 0;
    int skipped_ = 0;
    std::optional<QString> error_;
    // Mode::autoRefresh: the numbers of the calls out that still count.
    std::set<quint64> live_;
};
