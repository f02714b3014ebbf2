/*
 * Reads HTTP requests from loopback connections, records them and writes back what the answer
 * function returns. Both constructors end in listen(), which routes new connections to
 * onConnection(). There each socket gets a buffer of its own, and its readyRead handler takes
 * complete requests off the front.
 */
#include "tests/support/LocalHttpServer.h"

#include <QSslServer>
#include <QTcpSocket>

// Only the name asked for needs lower-casing, as onConnection() stores the names that way. When a
// header is repeated, the first one wins.
std::optional<QByteArray> LocalHttpServer::Request::header(const QByteArray &name) const {
    for (const auto &[n, v] : headers) {
        if (n == name.toLower()) return v;
    }
    return std::nullopt;
}

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<QTcpServer>()) { listen(); }

LocalHttpServer::LocalHttpServer(const Tls &tls) : tls_(true) {
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(tls.certificate);
    config.setPrivateKey(tls.key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    server_ = std::move(server);
    listen();
}

void LocalHttpServer::listen() {
    // A TLS connection is handed over only after its handshake.
    connect(server_.get(), &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::onConnection);
    // Port 0 lets the system pick a free port, which port() and baseUrl() then report.
    if (!server_->listen(QHostAddress::LocalHost, 0)) qFatal("LocalHttpServer: cannot listen");
}

QString LocalHttpServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        // Shared with the handler, so the bytes of an unfinished request last from one readyRead
        // to the next.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // One read can bring several requests or only part of one, so this repeats until the
            // buffer holds no complete request.
            for (;;) {
                const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
                if (headEnd < 0) return;
                Request r;
                // Splitting at the line feed leaves a carriage return on the lines, which
                // trimmed() takes off.
                const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
                const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
                r.method = start.value(0);
                r.path = start.value(1);
                qsizetype length = 0;
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    if (colon < 0) continue;
                    const QByteArray name = lines[i].left(colon).trimmed().toLower();
                    const QByteArray value = lines[i].mid(colon + 1).trimmed();
                    r.headers.append({name, value});
                    if (name == "content-length") length = value.toLongLong();
                }
                // The 4 is the blank line that ends the head. With headEnd at 100 and a length of
                // 20, the request is complete at 124 bytes; before that nothing is removed, and
                // the head is parsed again on the next read.
                if (buffer->size() < headEnd + 4 + length) return;
                r.body = buffer->mid(headEnd + 4, length);
                buffer->remove(0, headEnd + 4 + length);
                // Recorded before answer runs, so that function already finds this request in the
                // list.
                requests.append(r);
                const std::optional<Response> out = answer ? answer(r) : std::optional<Response>(Response{});
                if (!out) continue;
                QByteArray bytes = "HTTP/1.1 " + QByteArray::number(out->status) + " X\r\n";
                bytes += "Content-Type: " + out->contentType + "\r\n";
                for (const auto &[name, value] : out->headers) bytes += name + ": " + value + "\r\n";
                bytes += "Content-Length: " + QByteArray::number(out->declaredLength.value_or(out->body.size())) +
                         "\r\n\r\n";
                bytes += out->body;
                socket->write(bytes);
                // disconnectFromHost() first sends what is still waiting to be written, so the
                // body goes out before the connection closes.
                if (out->declaredLength) socket->disconnectFromHost();
            }
        });
    }
}
