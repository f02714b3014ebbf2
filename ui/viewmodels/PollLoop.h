#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class Timer;

// The poll of a view model that refreshes on a period: the call runs every
// `periodMs` on the program's Clock, one at a time (a tick that comes while a
// call is out is skipped, never queued), each call held to `timeLimitMs` (past
// it the poll counts as failed and its late answer is dropped; the unary daemon
// calls it sent at once are dropped by the transport at the same limit; the
// next call still waits until that one has returned), the last failure kept for the page
// to show until a call succeeds, and nothing at all once stopped (the view
// model's dispose).
class PollLoop : public QObject {
    Q_OBJECT
public:
    using Call = std::function<QCoro::Task<void>()>;

    struct Options {
        int periodMs = 5000;
        int timeLimitMs = 10000;
        // The text put before the error ("Refresh failed: " + the error).
        QString failurePrefix = QStringLiteral("Refresh failed: ");
    };

    PollLoop(Call call, Options options, QObject *parent = nullptr);

    // Polls at once, then every period.
    void start();
    // No more calls; the answer of one still out is dropped.
    void stop();
    // A tick now, as the timer's (skipped while a call is out).
    void pollNow();

    bool isStopped() const { return stopped_; }
    bool callOut() const { return out_; }
    int callsStarted() const { return started_; }
    int ticksSkipped() const { return skipped_; }
    // The last failure in words, none after a success.
    const std::optional<QString> &error() const { return error_; }

signals:
    // A call ended (answered, failed or timed out).
    void finished();

private:
    QCoro::Task<void> run(quint64 attempt);
    void end(quint64 attempt, std::optional<QString> error);

    Call call_;
    Options options_;
    Timer *period_;
    Timer *limit_;
    bool stopped_ = true;
    bool out_ = false;
    quint64 attempt_ = 0;
    int started_ = 0;
    int skipped_ = 0;
    std::optional<QString> error_;
};
