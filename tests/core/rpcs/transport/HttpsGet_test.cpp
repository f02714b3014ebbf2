// The HTTPS fetch against a local server: where it looks up its proxies and
// which trust it checks the server against.
#include "core/rpcs/transport/HttpsGet.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestCertificate.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkProxyFactory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An HTTP proxy that tunnels every CONNECT to one local port, whatever the
// name asked for, and notes the targets.
class TunnelProxy : public QObject {
public:
    explicit TunnelProxy(quint16 targetPort) : targetPort_(targetPort) {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = server_.nextPendingConnection()) tunnel(client);
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QList<QByteArray> targets;

private:
    void tunnel(QTcpSocket *client) {
        client->setParent(this);
        auto *upstream = new QTcpSocket(client);
        auto head = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::readyRead, this, [this, client, upstream, head] {
            if (upstream->state() != QAbstractSocket::UnconnectedState) {
                upstream->write(client->readAll());
                return;
            }
            head->append(client->readAll());
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> words = head->left(head->indexOf("\r\n")).split(' ');
            targets.push_back(words.value(0) + ' ' + words.value(1));
            const QByteArray rest = head->mid(end + 4);
            connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!rest.isEmpty()) upstream->write(rest);
            });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            upstream->connectToHost(QHostAddress::LocalHost, targetPort_);
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
    QTcpServer server_;
    quint16 targetPort_;
};

// The application's proxies: the tunnel, each query noted with the thread
// that made it.
class WatchedProxies : public QNetworkProxyFactory {
public:
    explicit WatchedProxies(quint16 proxyPort) : proxyPort_(proxyPort) {}
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        QMutexLocker lock(&mutex);
        asked.push_back({query.url(), QThread::currentThread()});
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxyPort_)};
    }
    struct Query {
        QUrl url;
        QThread *thread;
    };
    QMutex mutex;
    std::vector<Query> asked;

private:
    quint16 proxyPort_;
};

// The system's lookup (libproxy) makes the asking thread wait for a thread of
// its own: a fetch asks for its proxies on a pool thread, never holding the
// event loop, and its request goes the way that lookup answered.
TEST(HttpsGetTest, LooksUpItsProxiesOffTheMainThreadAndUsesTheirAnswer) {
    TestCertificate cert;
    LocalHttpServer server(cert.serverTls());
    server.answer = [](const LocalHttpServer::Request &) {
        return LocalHttpServer::Response{200, "application/json", R"({"ok":true})"};
    };
    TunnelProxy tunnel(server.port());
    auto *proxies = new WatchedProxies(tunnel.port());
    QNetworkProxyFactory::setApplicationProxyFactory(proxies);
    const auto restore = qScopeGuard([] { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); });
    HttpsGet::Options options;
    options.tls = cert.clientTls();
    const QString base = QStringLiteral("https://%1:%2").arg(TestCertificate::kHostName).arg(server.port());
    for (const char *path : {"/first", "/second"}) {
        const HttpsGet::Reply reply = awaitTask(HttpsGet::fetch(QUrl(base + QString::fromLatin1(path)), options));
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_EQ(reply.body, R"({"ok":true})") << path;
    }
    {
        QMutexLocker lock(&proxies->mutex);
        ASSERT_EQ(proxies->asked.size(), 2u) << "one lookup per fetch";
        for (const WatchedProxies::Query &q : proxies->asked)
            EXPECT_NE(q.thread, QCoreApplication::instance()->thread()) << q.url.toString().toStdString();
    }
    ASSERT_FALSE(tunnel.targets.isEmpty()) << "the fetch went past the proxy";
    EXPECT_EQ(tunnel.targets[0], "CONNECT " + base.mid(8).toUtf8());
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[1].path, "/second");
}

// Without a trust of its own a fetch checks the server against the system's
// (read on a pool thread with the proxies): the test's own authority is not
// in it, so the exchange fails and no request reaches the server.
TEST(HttpsGetTest, WithoutAGivenTrustRefusesAServerTheSystemDoesNotTrust) {
    TestCertificate cert;
    LocalHttpServer server(cert.serverTls());
    server.answer = [](const LocalHttpServer::Request &) {
        return LocalHttpServer::Response{200, "application/json", R"({"ok":true})"};
    };
    TunnelProxy tunnel(server.port());
    QNetworkProxyFactory::setApplicationProxyFactory(new WatchedProxies(tunnel.port()));
    const auto restore = qScopeGuard([] { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); });
    const QUrl url(QStringLiteral("https://%1:%2/first").arg(TestCertificate::kHostName).arg(server.port()));
    EXPECT_THROW(awaitTask(HttpsGet::fetch(url)), HttpsGet::Failure);
    EXPECT_TRUE(server.requests.isEmpty());
}

} // namespace
