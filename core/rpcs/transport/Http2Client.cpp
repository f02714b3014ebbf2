/*
 * Picks the connection for a request and hands the request to it. start() makes the exchange and
 * passes it to Pool::place(), which submits at once or waits for a PING result first. The pool
 * holds connections through QPointer, so one that deletes itself leaves an empty slot, which the
 * next lookup fills.
 */
#include "core/rpcs/transport/Http2Client.h"

#include "core/rpcs/transport/Http2Connection.h"
#include "core/rpcs/transport/Http2Exchange.h"

namespace {
QString originOf(const QUrl &url) {
    return url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port(80));
}
} // namespace

Http2Client::Http2Client() : pool_(std::make_shared<Pool>()) {}
Http2Client::~Http2Client() = default;

Http2Connection *Http2Client::connectionFor(const QUrl &url) const {
    auto it = pool_->connections.find(originOf(url));
    return it == pool_->connections.end() ? nullptr : it->data();
}

Http2Connection *Http2Client::Pool::connectionFor(const QUrl &url) {
    const QString origin = originOf(url);
    QPointer<Http2Connection> &slot = connections[origin];
    if (!slot || !slot->acceptsStreams()) slot = new Http2Connection(url.host(), quint16(url.port(80)));
    return slot;
}

void Http2Client::Pool::place(std::shared_ptr<Pool> pool, const std::shared_ptr<HttpExchange> &exchange,
                              HttpRequest request) {
    auto *h2 = static_cast<Http2Exchange *>(exchange.get());
    Http2Connection *c = pool->connectionFor(request.url);
    if (!c->needsPingBeforeReuse()) {
        c->submit(h2, std::move(request));
        return;
    }
    // The callback keeps the pool (not the client) and only a weak hold on the
    // exchange: a caller that gave up meanwhile is simply not served.
    std::weak_ptr<HttpExchange> weak = exchange;
    QPointer<Http2Connection> pinged(c);
    c->pingThen([pool, weak, pinged, request = std::move(request)](bool ok) mutable {
        auto ex = weak.lock();
        if (!ex || ex->isFinished()) return;
        auto *h2 = static_cast<Http2Exchange *>(ex.get());
        if (ok && pinged && pinged->acceptsStreams()) {
            pinged->submit(h2, std::move(request));
        } else {
            // This lookup replaces a connection that no longer accepts streams, so the request is
            // not tied to the one that was pinged.
            pool->connectionFor(request.url)->submit(h2, std::move(request));
        }
    });
}

std::shared_ptr<HttpExchange> Http2Client::start(HttpRequest request) {
    auto exchange = HttpExchange::make<Http2Exchange>();
    Pool::place(pool_, exchange, std::move(request));
    return exchange;
}
