/*
 * Plays back prepared answers in place of a network. start records the request, picks a response
 * or an error and hands it to a new exchange, which delivers it from the event loop.
 */
#include "tests/support/CannedHttpClient.h"

#include "core/rpcs/transport/TransportError.h"

namespace {
class CannedExchange : public HttpExchange {
public:
    explicit CannedExchange(std::variant<HttpResponse, std::exception_ptr> answer) {
        // Queued, so start returns the exchange before anything is delivered. With this as
        // context, Qt drops the call if the exchange is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, answer = std::move(answer)] {
                if (auto *error = std::get_if<std::exception_ptr>(&answer)) {
                    deliverError(*error);
                    return;
                }
                const auto &r = std::get<HttpResponse>(answer);
                deliverAnswer(r.status, r.headers, r.body, r.trailers);
            },
            Qt::QueuedConnection);
    }

protected:
    void abortTransfer() override {}
};
} // namespace

std::shared_ptr<HttpExchange> CannedHttpClient::start(HttpRequest request) {
    requests.push_back(request);
    std::variant<HttpResponse, std::exception_ptr> next =
        std::make_exception_ptr(TransportError(QStringLiteral("no canned answer left")));
    // Queued answers go first and serve once each; the responder is asked only when the queue is
    // empty.
    if (!answers_.empty()) {
        next = std::move(answers_.front());
        answers_.pop_front();
    } else if (responder) {
        next = responder(request);
    }
    return HttpExchange::make<CannedExchange>(std::move(next));
}
