#include "core/rpcs/transport/HttpsGet.h"

#include "core/utils/ReplyLimits.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

#include <qcoro/qcoronetworkreply.h>

namespace {
// One manager for the process: a manager of its own per fetch started an HTTP
// thread, a proxy lookup and a connection every time, and the price is read
// every 10 s for as long as the program runs.
QNetworkAccessManager *sharedManager() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return manager;
}
} // namespace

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
    QSslConfiguration tls = options.tls ? *options.tls : QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    QPointer<QNetworkReply> reply = sharedManager()->get(request);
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
