#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <optional>

// A plain HTTP/1.1 server on a free loopback port for clients of outside
// endpoints; HTTPS when given a certificate and key (TestCertificate). Each
// request is read whole, recorded, and answered with what `answer` gives
// (nothing: never answered, the connection stays open).
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased
        QByteArray body;
        std::optional<QByteArray> header(const QByteArray &name) const;
    };
    struct Response {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        // Sent as the Content-Length in place of the body's size (a peer
        // that promises more than it sends); the connection closes after the body.
        std::optional<qint64> declaredLength = std::nullopt;
        // More header lines, sent as given after the Content-Type.
        QList<QPair<QByteArray, QByteArray>> headers = {};
    };
    struct Tls {
        QSslCertificate certificate;
        QSslKey key;
    };

    LocalHttpServer();
    explicit LocalHttpServer(const Tls &tls);

    quint16 port() const { return server_->serverPort(); }
    // "http://127.0.0.1:<port>", or https with TLS.
    QString baseUrl() const;

    std::function<std::optional<Response>(const Request &)> answer;
    QList<Request> requests;

private:
    void listen();
    void onConnection();

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
};
