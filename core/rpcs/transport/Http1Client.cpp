#include "core/rpcs/transport/Http1Client.h"

#include "core/rpcs/transport/CurlLibrary.h"
#include "core/rpcs/transport/CurlMulti.h"
#include "core/rpcs/transport/Http1Exchange.h"
#include "core/rpcs/transport/TransportError.h"

#include <curl/curl.h>
#include <new>

namespace {
// An exchange that fails at once (a call on a closed client).
class FailedExchange : public HttpExchange {
public:
    explicit FailedExchange(QString text) {
        QMetaObject::invokeMethod(
            this, [this, text] { deliverError(std::make_exception_ptr(TransportError(text))); }, Qt::QueuedConnection);
    }

protected:
    void abortTransfer() override {}
};
} // namespace

Http1Client::Http1Client(Options options) : pool_(std::make_shared<Pool>()) {
    pool_->options = options;
    // Deleted on the event loop: the last call may end inside one of the
    // multi handle's own socket notifications.
    pool_->multi = std::shared_ptr<CurlMulti>(new CurlMulti, [](CurlMulti *m) { m->deleteLater(); });
}

Http1Client::~Http1Client() { pool_->closeNow(); }

std::shared_ptr<HttpExchange> Http1Client::start(HttpRequest request) {
    if (pool_->closed || !pool_->multi) {
        return HttpExchange::make<FailedExchange>(QStringLiteral("HTTP request failed: the client is already closed"));
    }
    auto exchange = HttpExchange::make<Http1Exchange>(pool_);
    ++pool_->inFlight;
    exchange->send(std::move(request));
    return exchange;
}

void Http1Client::close() { pool_->closeNow(); }

size_t Http1Client::largestTurnBytes() const { return pool_->multi ? pool_->multi->largestTurnBytes() : 0; }

void Http1Client::Pool::callEnded() {
    --inFlight;
    if (closed && inFlight == 0) multi.reset();
}

std::shared_ptr<curl_slist> Http1Client::Pool::headerListFor(const HttpHeaders &headers) {
    if (headerList && headerFields == headers.entries()) return headerList;
    curl_slist *list = nullptr;
    auto append = [&list](const char *line) {
        curl_slist *longer = CurlLibrary::functions().slistAppend(list, line);
        if (!longer) {
            CurlLibrary::functions().slistFreeAll(list);
            throw std::bad_alloc();
        }
        list = longer;
    };
    for (const auto &[name, value] : headers.entries()) {
        // "name;" is curl's way of sending a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        append(line.constData());
    }
    // Curl's own defaults that a Connect peer has no use for: no 100-continue
    // round trip, no "Accept: */*".
    append("Expect:");
    append("Accept:");
    headerList = std::shared_ptr<curl_slist>(list, CurlLibrary::functions().slistFreeAll);
    headerFields = headers.entries();
    return headerList;
}

void Http1Client::Pool::closeNow() {
    if (closed) return;
    closed = true;
    // Dropping the multi handle closes its idle connections; calls in flight keep it until they end.
    if (inFlight == 0) multi.reset();
}
