#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

class Timer;

// The time source of every timer and timestamp in the program. Tests install a
// fake clock that only moves when told to, so 5 s or 300 s timers cost nothing.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock milliseconds since the Unix epoch.
    virtual qint64 nowMs() const;
    // Monotonic milliseconds, for timeouts and intervals.
    virtual qint64 elapsedMs() const;

    static Clock &instance();
    // Installs a clock (tests); nullptr restores the real one. Not owned.
    static void install(Clock *clock);

protected:
    friend class Timer;
    // A clock that drives timers itself (the fake one) returns true and gets
    // schedule/cancel calls instead of the timer using a QTimer.
    virtual bool drivesTimers() const { return false; }
    virtual void schedule(Timer *, qint64 /*dueElapsedMs*/) {}
    virtual void cancel(Timer *) {}
    static void fire(Timer *timer);
};

// A QTimer look-alike that follows the installed Clock.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }
    // A one-shot timer of two seconds or more that may fire a little early (a
    // keep-alive ping) fires on the last whole second of the clock not after
    // its time: in the turn in which the periodic timers of whole seconds fire,
    // instead of waking the idle program on its own.
    void setEarlyOnWholeSecond(bool on) { earlyOnWholeSecond_ = on; }
    void setInterval(int ms) { intervalMs_ = ms; }
    int interval() const { return intervalMs_; }
    bool isActive() const { return active_; }

    void start();
    void start(int ms);
    void stop();

    // Calls fn once after ms, unless context is destroyed first.
    static void singleShot(int ms, QObject *context, std::function<void()> fn);

signals:
    void timeout();

private:
    friend class Clock;
    void onFired();

    QTimer qtimer_;
    Clock *drivenBy_ = nullptr;
    int intervalMs_ = 0;
    bool singleShot_ = false;
    bool earlyOnWholeSecond_ = false;
    bool active_ = false;
};

// Completes after ms on the installed clock.
QCoro::Task<void> delay(int ms);
inline QCoro::Task<void> delay(std::chrono::milliseconds ms) { return delay(int(ms.count())); }
