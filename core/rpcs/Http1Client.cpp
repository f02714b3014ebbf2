#include "core/rpcs/Http1Client.h"

#include "core/rpcs/Http1Exchange.h"
#include "core/rpcs/TransportError.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>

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

Http1Client::Http1Client() : shared_(std::make_shared<Shared>()) {
    auto *manager = new QNetworkAccessManager;
    // The daemon is on loopback: a proxy from the environment must not see it.
    manager->setProxy(QNetworkProxy::NoProxy);
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    shared_->manager = manager;
}

Http1Client::~Http1Client() { shared_->closeNow(); }

std::shared_ptr<HttpExchange> Http1Client::start(HttpRequest request) {
    if (shared_->closed || !shared_->manager) {
        return HttpExchange::make<FailedExchange>(QStringLiteral("HTTP request failed: the client is already closed"));
    }
    QNetworkRequest r(request.url);
    r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    r.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, kIdleTimeoutSeconds);
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    r.setTransferTimeout(0);
    // Qt asks for compressed answers on its own; no compression is accepted here.
    r.setRawHeader("Accept-Encoding", "identity");
    for (const auto &[name, value] : request.headers.entries()) r.setRawHeader(name, value);
    QNetworkReply *reply = shared_->manager->sendCustomRequest(r, request.method, request.body);
    ++shared_->inFlight;
    return HttpExchange::make<Http1Exchange>(reply, [shared = shared_] { shared->callEnded(); });
}

void Http1Client::close() { shared_->closeNow(); }

void Http1Client::Shared::callEnded() {
    --inFlight;
    if (closed && inFlight == 0 && manager) manager->deleteLater();
}

void Http1Client::Shared::closeNow() {
    if (closed) return;
    closed = true;
    // Deleting the manager closes its idle connections; calls in flight keep it until they end.
    if (inFlight == 0 && manager) manager->deleteLater();
}
