/*
 * Asks DaemonAdmission about the request's URL before the wrapped client sees it: a refusal
 * becomes an exchange that fails from the event loop, and any other request is moved on to the
 * wrapped client.
 */
#include "core/rpcs/transport/GatedHttpClient.h"

#include "core/rpcs/transport/DaemonAdmission.h"
#include "core/rpcs/transport/TransportError.h"

namespace {
class RefusedExchange : public HttpExchange {
public:
    explicit RefusedExchange(TransportError refusal) {
        // Later, as a network failure would come: the caller has its exchange first.
        QMetaObject::invokeMethod(
            this, [this, refusal] { deliverError(std::make_exception_ptr(refusal)); }, Qt::QueuedConnection);
    }

protected:
    // No transfer was begun, so there is nothing to stop.
    void abortTransfer() override {}
};
} // namespace

std::shared_ptr<HttpExchange> GatedHttpClient::start(HttpRequest request) {
    if (const auto refusal = DaemonAdmission::refusal(request.url))
        return HttpExchange::make<RefusedExchange>(*refusal);
    return inner_->start(std::move(request));
}
