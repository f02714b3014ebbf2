/*
 * Carries one HTTP request by turning the signals of a QNetworkReply into the head, body, end and
 * error deliveries of HttpExchange. The constructor connects the signals and sets up a limit on
 * connecting; afterwards the exchange ends by finishing, by being aborted, by losing its reply or
 * by destruction. These paths meet in done(), which tells the client that the call is over.
 */
#include "core/rpcs/Http1Exchange.h"

#include "core/rpcs/TransportError.h"
#include "core/utils/Clock.h"
#include "core/rpcs/Http1Client.h"

Http1Exchange::Http1Exchange(QNetworkReply *reply, std::function<void()> onDone)
    : reply_(reply), onDone_(std::move(onDone)) {
    connect(reply, &QNetworkReply::metaDataChanged, this, &Http1Exchange::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &Http1Exchange::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &Http1Exchange::onFinished);
    connect(reply, &QObject::destroyed, this, [this] {
        // The manager went away under a running call.
        deliverError(std::make_exception_ptr(TransportError(QStringLiteral("Connection closed: the client was discarded"))));
        done();
    });
    // Qt has no timeout for opening a connection alone; count from the moment
    // it starts connecting until the request is on the wire.
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
        // The timer is made on the first connection attempt and used again if the socket starts
        // connecting once more.
        if (!connectTimer_) {
            connectTimer_ = new Timer(this);
            connectTimer_->setSingleShot(true);
            connect(connectTimer_, &Timer::timeout, this, [this] {
                // Set before abort(), since that leads to onFinished, which would otherwise report
                // the abort as an ordinary transfer failure.
                timedOut_ = true;
                if (reply_) reply_->abort();
            });
        }
        connectTimer_->start(Http1Client::kConnectTimeoutMs);
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        if (connectTimer_) connectTimer_->stop();
    });
}

// Signals are disconnected first so that abort() cannot call back into an object being destroyed.
Http1Exchange::~Http1Exchange() {
    if (reply_) {
        reply_->disconnect(this);
        if (reply_->isRunning()) reply_->abort();
        reply_->deleteLater();
    }
    done();
}

QString Http1Exchange::transportErrorText(QNetworkReply::NetworkError error, const QString &detail) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("Connection refused (%1)").arg(detail);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Connection closed by the peer before the answer was complete (%1)").arg(detail);
    case QNetworkReply::TimeoutError: return QStringLiteral("Connection timed out (%1)").arg(detail);
    case QNetworkReply::HostNotFoundError: return QStringLiteral("Host not found (%1)").arg(detail);
    default: return QStringLiteral("HTTP request failed: %1").arg(detail);
    }
}

void Http1Exchange::onMetaData() {
    // Several signals lead here, but the head is delivered only once, and not before a status code
    // is known.
    if (!reply_ || hasHead()) return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    HttpHeaders headers;
    for (const auto &[name, value] : reply_->rawHeaderPairs()) headers.add(name, value);
    deliverHead(status.toInt(), std::move(headers));
}

void Http1Exchange::onReadyRead() {
    if (!reply_) return;
    // The head has to reach the receiver before any body bytes.
    onMetaData();
    deliverBody(reply_->readAll());
}

void Http1Exchange::onFinished() {
    if (!reply_) return;
    if (connectTimer_) connectTimer_->stop();
    const bool answered = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (answered) {
        // An HTTP error status is an answer too; the Connect layer reads it.
        onMetaData();
        deliverBody(reply_->readAll());
        deliverEnd();
    } else if (timedOut_) {
        deliverError(std::make_exception_ptr(
            TransportError(QStringLiteral("Connection attempt timed out after %1 s").arg(Http1Client::kConnectTimeoutMs / 1000))));
    } else {
        deliverError(std::make_exception_ptr(TransportError(transportErrorText(reply_->error(), reply_->errorString()))));
    }
    // Disconnecting keeps the later deletion of the reply from being reported as a discarded
    // client; the null pointer makes the destructor and abortTransfer skip it.
    reply_->disconnect(this);
    reply_->deleteLater();
    reply_ = nullptr;
    done();
}

void Http1Exchange::abortTransfer() {
    if (!reply_) return;
    // Without this, abort() would run onFinished and deliver an error for a transfer that was
    // cancelled on purpose.
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
    done();
}

void Http1Exchange::done() {
    // The callback is emptied before it runs, so however many paths arrive here, Http1Client
    // lowers its inFlight count once per exchange.
    if (auto f = std::exchange(onDone_, nullptr)) f();
}
