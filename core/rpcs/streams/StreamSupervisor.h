#pragma once

#include "core/rpcs/transport/ServerStream.h"
#include "core/utils/Logger.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class Timer;

// Keeps one server stream open for as long as its owner lives: hands every
// frame to the owner, declares the stream dead after 12 s without a frame,
// tells transport failures (the connection is gone: the owner rebuilds it)
// from stream failures, reconnects with a capped, jittered backoff, retries at
// once after a rejected bearer token, and reports whether frames are flowing.
// The typed part is StreamSupervisor<T>; this base holds the logic.
class StreamSupervisorBase : public QObject {
    Q_OBJECT
public:
    enum class FailureKind { transport, stream };

    ~StreamSupervisorBase() override;

    // Throws StateError after dispose(); later calls do nothing.
    void start();
    bool healthy() const { return healthy_; }
    QCoro::Task<void> dispose();
    bool isDisposed() const { return disposed_; }

    // The delay before reconnecting after `attempts` failures, in microseconds:
    // 100 ms, 250 ms, 500 ms, 1 s, 2 s, 5 s, then 10 s, each times 0.8 to 1.2.
    static qint64 backoffFor(qint64 attempts);
    qint64 attempts() const { return attempts_; }
    static QString failureKindName(FailureKind kind);

    // Seams with the defaults of production (tests replace them before start()).
    int staleAfterMs = 12'000;
    // A subscription that delivered a frame and stayed open this long ends the
    // run of failures: the next failure waits the shortest backoff again.
    int stableAfterMs = 10'000;
    int watchdogTickMs = 2'000;
    std::function<bool(const std::exception_ptr &)> isTransportError;
    // Wall-clock milliseconds.
    std::function<qint64()> now;

signals:
    // One value per change of healthy(), delivered on a later turn of the event loop.
    void healthChanged(bool healthy);
    // Every failure (an error, an end or a silence), once the next attempt is
    // scheduled; also those of a stream that never delivered a frame, which
    // healthChanged does not report.
    void streamLost();

protected:
    StreamSupervisorBase(std::shared_ptr<Logger> log, std::function<void()> onTransportDeath, QString name,
                         QObject *parent);

    // Opens a new stream and listens to it with the three handlers below.
    virtual std::shared_ptr<StreamSubscription> subscribeAndListen() = 0;
    // Handlers; `deliver` hands the frame to the owner.
    void frameArrived(const std::function<void()> &deliver);
    void streamFailed(std::exception_ptr error);
    void streamEnded();

private:
    void connectStream();
    void startWatchdog();
    void watchdogTick();
    void scheduleReconnect(FailureKind kind, std::exception_ptr error);
    void setHealthy(bool value);
    FailureKind classify(const std::exception_ptr &error) const;
    void cancelSubscription();
    // Clears the failure count once the current subscription has proved itself.
    void settleAttempts();

    std::shared_ptr<Logger> log_;
    std::function<void()> onTransportDeath_;
    QString name_;
    std::shared_ptr<StreamSubscription> subscription_;
    Timer *reconnectTimer_ = nullptr;
    Timer *watchdogTimer_ = nullptr;
    std::optional<qint64> lastFrameAt_;
    qint64 subscribedAt_ = 0;
    bool framed_ = false;
    qint64 lastTick_ = 0;
    qint64 attempts_ = 0;
    bool tokenRetried_ = false;
    // The last failure was a call held back from a port that is not our daemon's.
    bool waitingForDaemon_ = false;
    bool started_ = false;
    bool disposed_ = false;
    bool healthClosed_ = false;
    bool healthy_ = false;
};

template <class T>
class StreamSupervisor : public StreamSupervisorBase {
public:
    StreamSupervisor(std::shared_ptr<Logger> log, std::function<void(const T &)> onEvent,
                     std::function<void()> onTransportDeath, std::function<ServerStream<T>()> subscribe, QString name,
                     QObject *parent = nullptr)
        : StreamSupervisorBase(std::move(log), std::move(onTransportDeath), std::move(name), parent),
          onEvent_(std::move(onEvent)), subscribe_(std::move(subscribe)) {}

protected:
    std::shared_ptr<StreamSubscription> subscribeAndListen() override {
        ServerStream<T> stream = subscribe_();
        return stream.listen([this](const T &frame) { frameArrived([&] { onEvent_(frame); }); },
                             [this](std::exception_ptr error) { streamFailed(error); }, [this] { streamEnded(); });
    }

private:
    std::function<void(const T &)> onEvent_;
    std::function<ServerStream<T>()> subscribe_;
};
