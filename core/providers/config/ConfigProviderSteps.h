#pragma once

#include "core/providers/config/ConfigServiceConnection.h"
#include "core/rpcs/streams/StreamOrPoll.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class Logger;

// The steps the three configuration providers share: one load, their watch,
// and a write followed by a reload.

// Awaits fetch and hands its answer to apply, or its failure to onError,
// unless owner went away meanwhile. Never fails.
template <class Response>
QCoro::Task<void> loadInto(QPointer<QObject> owner, QCoro::Task<Response> fetch,
                           std::function<void(const Response &)> apply,
                           std::function<void(std::exception_ptr)> onError) {
    std::exception_ptr failure;
    Response response;
    try {
        response = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!owner) co_return;
    if (failure) {
        onError(failure);
    } else {
        apply(response);
    }
}

template <class Frame, class Response>
struct ConfigWatchSpec {
    QString name;
    int pollIntervalMs = 5000;
    // Each runs on the connection's transport of that moment.
    std::function<QCoro::Task<Response>(std::shared_ptr<const ConnectTransport>)> fetch;
    std::function<ServerStream<Frame>(const ConnectTransport &)> stream;
    std::function<void(const Frame &)> onFrame;
    std::function<void(const Response &)> onPoll;
    std::function<void(std::exception_ptr)> onPollError;
};

// Starts the watch as a child of owner: frames while the stream is healthy
// (heartbeats skipped by the health count only), the fetch every poll
// interval while it is not, a new transport when the stream reports the old
// one dead.
template <class Frame, class Response>
StreamOrPoll<Frame, Response> *startConfigWatch(QObject *owner,
                                                const std::shared_ptr<ConfigServiceConnection> &connection,
                                                std::shared_ptr<Logger> log, ConfigWatchSpec<Frame, Response> spec) {
    using Watch = StreamOrPoll<Frame, Response>;
    typename Watch::Options o;
    o.fetch = [connection, fetch = spec.fetch] { return fetch(connection->transport()); };
    o.isHeartbeat = [](const Frame &frame) { return frame.heartbeat(); };
    o.log = std::move(log);
    o.onFrame = std::move(spec.onFrame);
    o.onPoll = std::move(spec.onPoll);
    o.onPollError = std::move(spec.onPollError);
    o.onTransportDeath = [connection] { connection->renew(); };
    o.pollIntervalMs = spec.pollIntervalMs;
    o.stream = [connection, stream = spec.stream] { return stream(*connection->transport()); };
    o.name = spec.name;
    auto *watch = new Watch(std::move(o));
    watch->setParent(owner);
    watch->start();
    return watch;
}

// Sends, then reloads unless owner went away meanwhile. A failure of either
// is logged at error level as failurePrefix followed by the error (secrets
// hidden) and rethrown when `rethrow` is set.
struct SendThenReload {
    // The steps of owner, without the send.
    static SendThenReload of(QObject *owner, std::function<QCoro::Task<void>()> reload, std::shared_ptr<Logger> log,
                             QString failurePrefix, QStringList secrets);

    QPointer<QObject> owner;
    std::function<QCoro::Task<void>()> send;
    std::function<QCoro::Task<void>()> reload;
    std::shared_ptr<Logger> log;
    QString failurePrefix;
    QStringList secrets;
    bool rethrow = true;
};
QCoro::Task<void> sendThenReload(SendThenReload steps);
