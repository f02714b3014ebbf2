#pragma once

#include "core/rpcs/streams/StreamSupervisor.h"

#include <QPointer>

// A daemon state pushed by a Watch… stream while it is healthy and pulled by
// the matching Get… call at a fixed period while it is not. Polling runs from
// start() until the first frame, stops while frames flow and resumes when the
// stream turns unhealthy; a poll result is applied only while the stream is
// not healthy. refresh() is one extra fetch for writes that must show at once.
// The typed part is StreamOrPoll<S, P>; this base holds the schedule.
class StreamOrPollBase : public QObject {
    Q_OBJECT
public:
    void start();
    bool streaming() const { return supervisor_ && supervisor_->healthy(); }
    QCoro::Task<void> refresh();
    QCoro::Task<void> dispose();

    StreamSupervisorBase *supervisor() const { return supervisor_; }
    bool isPolling() const { return polling_; }

protected:
    StreamOrPollBase(std::function<int()> nextPollIntervalMs, QString name, std::shared_ptr<Logger> log);

    // One fetch, never throwing: `apply` hands its result to onPoll, or its
    // failure to onPollError.
    struct Outcome {
        bool ok = false;
        std::function<void()> apply;
    };
    virtual QCoro::Task<Outcome> fetchOnce() = 0;

    void setSupervisor(StreamSupervisorBase *supervisor);
    void countFrame() { ++frameCount_; }

private:
    void startPoll();
    void stopPoll();
    QCoro::Task<void> poll();
    void runHandler(const std::function<void()> &apply);

    std::function<int()> nextPollIntervalMs_;
    QString name_;
    std::shared_ptr<Logger> log_;
    StreamSupervisorBase *supervisor_ = nullptr;
    QMetaObject::Connection healthSubscription_;
    bool polling_ = false;
    Timer *pollTimer_;
    bool inFlight_ = false;
    qint64 frameCount_ = 0;
};

template <class S, class P>
class StreamOrPoll : public StreamOrPollBase {
public:
    struct Options {
        std::function<QCoro::Task<P>()> fetch;
        std::function<bool(const S &)> isHeartbeat;
        std::shared_ptr<Logger> log;
        std::function<void(const S &)> onFrame;
        std::function<void(const P &)> onPoll;
        std::function<void(std::exception_ptr)> onPollError;
        std::function<void()> onTransportDeath;
        int pollIntervalMs = 1000;
        std::function<ServerStream<S>()> stream;
        QString name;
        // Delay from the start of one poll to the start of the next; the poll interval when unset.
        std::function<int()> nextPollIntervalMs;
    };

    explicit StreamOrPoll(Options o)
        : StreamOrPollBase(
              o.nextPollIntervalMs ? o.nextPollIntervalMs : [ms = o.pollIntervalMs] { return ms; }, o.name, o.log),
          fetch_(std::move(o.fetch)), onPoll_(std::move(o.onPoll)), onPollError_(std::move(o.onPollError)) {
        auto isHeartbeat = std::move(o.isHeartbeat);
        auto onFrame = std::move(o.onFrame);
        auto *supervisor = new StreamSupervisor<S>(
            o.log,
            [this, isHeartbeat, onFrame](const S &frame) {
                if (!isHeartbeat(frame)) countFrame();
                onFrame(frame);
            },
            std::move(o.onTransportDeath), std::move(o.stream), o.name, this);
        setSupervisor(supervisor);
    }

protected:
    QCoro::Task<Outcome> fetchOnce() override { return fetchWith(fetch_, onPoll_, onPollError_); }

private:
    // Static, with its own copies: the object may be gone when the fetch ends.
    static QCoro::Task<Outcome> fetchWith(std::function<QCoro::Task<P>()> fetch, std::function<void(const P &)> onPoll,
                                          std::function<void(std::exception_ptr)> onPollError) {
        std::exception_ptr error;
        std::optional<P> result;
        try {
            result = co_await fetch();
        } catch (...) {
            error = std::current_exception();
        }
        co_return error ? failed(onPollError, error) : succeeded(onPoll, std::move(*result));
    }
    static Outcome succeeded(std::function<void(const P &)> onPoll, P result) {
        Outcome o;
        o.ok = true;
        o.apply = [onPoll, result = std::move(result)] { onPoll(result); };
        return o;
    }
    static Outcome failed(std::function<void(std::exception_ptr)> onPollError, std::exception_ptr error) {
        Outcome o;
        o.apply = [onPollError, error] { onPollError(error); };
        return o;
    }

    std::function<QCoro::Task<P>()> fetch_;
    std::function<void(const P &)> onPoll_;
    std::function<void(std::exception_ptr)> onPollError_;
};
