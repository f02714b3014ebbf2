/*
 * Fetches one https address and returns its status and body. The address is checked before any
 * request is made, each call has its own network manager, and the final address and body size are
 * checked again once the reply has ended. An HTTP error status such as 404 is returned like any
 * other, while a request that got no status throws Failure.
 */
#include "core/services/HttpsGet.h"

#include "core/utils/ReplyLimits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

QCoro::Task<HttpsGet::Reply> HttpsGet::fetch(QUrl url, Options options) {
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        throw std::invalid_argument(("refusing to fetch " + url.toDisplayString() + ": only https addresses are fetched")
                                        .toStdString());
    }
    // The reply resumes this coroutine from inside its own signals, so nothing
    // it owns may be destroyed here: the manager (with the reply and the timer
    // below it) goes with deleteLater.
    auto *manager = new QNetworkAccessManager();
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(url);
    QSslConfiguration tls = options.tls;
    // Set after copying the caller's TLS options, so it overrides their verify mode.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    QPointer<QNetworkReply> reply = manager->get(request);
    const qint64 maxBytes = options.maxBodyBytes;
    const auto why = limitReply(reply, options.timeLimitMs, maxBytes);

    if (reply->isRunning()) co_await reply.data();
    manager->deleteLater();
    // The QPointer turns null if the reply was destroyed during the wait.
    if (!reply) throw Failure("the request was cancelled");
    // User info and query are left out, so they do not reach the error texts through the address.
    const QString target = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    // Checked before the status, so a reason recorded by the limit wins over the reply's own error
    // text.
    if (!why->isEmpty()) throw Failure((target + ": " + *why).toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw Failure((target + ": " + reply->errorString()).toStdString());
    if (reply->url().scheme() != QLatin1String("https")) throw Failure((target + ": redirected away from https").toStdString());
    Reply out;
    out.status = status.toInt();
    out.body = reply->readAll();
    if (out.body.size() > maxBytes) throw Failure((target + ": the answer is too large").toStdString());
    co_return out;
}
