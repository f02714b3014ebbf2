#include "core/rpcs/transport/HttpsGet.h"

#include "core/utils/Behind.h"
#include "core/utils/ReplyLimits.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

#include <qcoro/qcoronetworkreply.h>

namespace {
// The manager's proxies: the answer a fetch looked up on a pool thread, held
// while its request is made, as the system's lookup (libproxy) makes the asking
// thread wait for a thread of its own, and the price is read every 10 s. A
// request it holds no answer for (a redirect to another host) is looked up here.
class LookedUpProxies : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        {
            QMutexLocker lock(&mutex_);
            const QUrl &asked = query.url();
            if (held_ && held_->url.scheme() == asked.scheme() && held_->url.host() == asked.host() &&
                held_->url.port() == asked.port())
                return held_->proxies;
        }
        return proxyForQuery(query);
    }
    void hold(const QUrl &url, const QList<QNetworkProxy> &proxies) {
        QMutexLocker lock(&mutex_);
        held_ = Answer{url, proxies};
    }
    void drop() {
        QMutexLocker lock(&mutex_);
        held_.reset();
    }

private:
    struct Answer {
        QUrl url;
        QList<QNetworkProxy> proxies;
    };
    QMutex mutex_;
    std::optional<Answer> held_;
};

LookedUpProxies *sharedProxies = nullptr;

// One manager for the process: a manager of its own per fetch started an HTTP
// thread, a proxy lookup and a connection every time, and the price is read
// every 10 s for as long as the program runs.
QPointer<QNetworkAccessManager> &managerMade() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QNetworkAccessManager *sharedManager() {
    QPointer<QNetworkAccessManager> &manager = managerMade();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        sharedProxies = new LookedUpProxies;
        manager->setProxyFactory(sharedProxies); // the manager owns it
    }
    return manager;
}
} // namespace

void HttpsGet::closeKeptConnections() {
    if (QNetworkAccessManager *manager = managerMade()) manager->clearConnectionCache();
}

QCoro::Task<HttpsGet::Reply> HttpsGet::fetch(QUrl url, Options options) {
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        throw std::invalid_argument(
            ("refusing to fetch " + url.toDisplayString() + ": only https addresses are fetched").toStdString());
    }
    QNetworkRequest request(url);
    // No cookie goes into the shared jar or comes out of it: each fetch
    // stands alone, as with a manager of its own.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    // The system's TLS set-up (its backend loaded, the library started: some
    // milliseconds the first time) runs on the pool thread with the proxy
    // lookup, so the first fetch at program start holds no turn of the loop.
    struct Prepared {
        QSslConfiguration tls;
        QList<QNetworkProxy> proxies;
    };
    // Named, not built inside the co_await: GCC 12 destroys a closure made
    // within an awaited expression twice, and the query's URL with it.
    const auto prepare = [query = QNetworkProxyQuery(url), given = options.tls] {
        return Prepared{given ? *given : QSslConfiguration::defaultConfiguration(),
                        QNetworkProxyFactory::proxyForQuery(query)};
    };
    Prepared prepared = co_await Behind::run(prepare);
    prepared.tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(prepared.tls);
    const QList<QNetworkProxy> &proxies = prepared.proxies;
    QNetworkAccessManager *manager = sharedManager();
    sharedProxies->hold(url, proxies);
    QPointer<QNetworkReply> reply = manager->get(request);
    sharedProxies->drop();
    // The reply resumes this coroutine from inside its own signals, so it (with
    // the timer below it) goes with deleteLater, whichever way this ends.
    const auto release = qScopeGuard([reply] {
        if (reply) reply->deleteLater();
    });
    const qint64 maxBytes = options.maxBodyBytes;
    const auto why = limitReply(reply, options.timeLimitMs, maxBytes);

    if (reply->isRunning()) co_await reply.data();
    if (!reply) throw Failure("the request was cancelled");
    const QString target = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    if (!why->isEmpty()) throw Failure((target + ": " + *why).toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw Failure((target + ": " + reply->errorString()).toStdString());
    if (reply->url().scheme() != QLatin1String("https"))
        throw Failure((target + ": redirected away from https").toStdString());
    Reply out;
    out.status = status.toInt();
    out.body = reply->readAll();
    if (out.body.size() > maxBytes) throw Failure((target + ": the answer is too large").toStdString());
    co_return out;
}
