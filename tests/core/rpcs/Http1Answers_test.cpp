// Answers of the unary HTTP/1.1 client from a plain server over loopback: a
// large body arrives whole, in one allocation and over several turns of the
// loop; a Content-Length the body does not keep fails the call, whatever it
// promises, and the next call goes on as usual. A Connect call takes only an
// uncompressed answer of its own content type.
#include "core/rpcs/transport/ConnectTransport.h"
#include "core/rpcs/transport/CurlMulti.h"
#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/Http1Client.h"
#include "core/rpcs/transport/HttpExchange.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

namespace {

// Bytes that differ along the whole body, so that a piece lost, doubled or
// moved shows.
QByteArray patterned(qsizetype n) {
    QByteArray bytes(n, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

HttpResponse get(Http1Client &client, const QString &url) {
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(url);
    return awaitTask(HttpExchange::readAll(client.start(request)));
}

// The answer's body, or the text of the call's error.
QString outcome(Http1Client &client, const QString &url, QByteArray *body) {
    try {
        *body = get(client, url).body;
        return QStringLiteral("ok");
    } catch (const std::exception &e) {
        return errorText(e);
    }
}

} // namespace

TEST(Http1Answers, ALargeBodyArrivesWholeAndALyingLengthFailsTheCallOnly) {
    const QString cutShort = QStringLiteral("[unavailable] connection closed before the whole answer arrived");
    struct Case {
        const char *name;
        qsizetype bodyBytes;
        std::optional<qint64> declared;
        QString expected;
    };
    const Case cases[] = {
        {"4 MiB with its length", 4 << 20, std::nullopt, QStringLiteral("ok")},
        {"a length longer than the body", 64 << 10, 128 << 10, cutShort},
        {"a length of 4 EiB", 64 << 10, qint64(1) << 62, cutShort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        const QByteArray sent = patterned(c.bodyBytes);
        server.answer = [&](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
            if (r.path == "/lying") return LocalHttpServer::Response{.body = sent, .declaredLength = c.declared};
            return LocalHttpServer::Response{.body = "fine"};
        };
        Http1Client client;
        QByteArray body;
        ASSERT_EQ(outcome(client, server.baseUrl() + QStringLiteral("/lying"), &body), c.expected);
        if (c.expected == QStringLiteral("ok")) {
            EXPECT_TRUE(body == sent) << "got " << body.size() << " bytes of " << sent.size();
            EXPECT_EQ(body.capacity(), body.size()) << "room for the announced length, taken at once";
            // One turn takes its share and may take a last piece of curl's
            // buffer; the rest waits for the next turns.
            EXPECT_LE(client.largestTurnBytes(), CurlMulti::kTurnBytes + CURL_MAX_WRITE_SIZE);
        }
        EXPECT_EQ(outcome(client, server.baseUrl() + QStringLiteral("/next"), &body), QStringLiteral("ok"));
        EXPECT_EQ(body, QByteArray("fine"));
    }
}

// A call dropped while the rest of its answer waits for the next turn: its
// handle serves the next calls, which get their own answers whole.
TEST(Http1Answers, ACallDroppedBetweenTurnsLeavesTheNextCallsWhole) {
    LocalHttpServer server;
    const QByteArray big = patterned(4 << 20);
    server.answer = [&](const LocalHttpServer::Request &r) -> std::optional<LocalHttpServer::Response> {
        if (r.path == "/big") return LocalHttpServer::Response{.body = big};
        return LocalHttpServer::Response{.body = "fine"};
    };
    Http1Client client;
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(server.baseUrl() + QStringLiteral("/big"));
    const std::shared_ptr<HttpExchange> dropped = client.start(request);
    ASSERT_TRUE(pollUntil([&] { return client.largestTurnBytes() > 0; }, 10'000));
    dropped->cancel();
    QByteArray body;
    EXPECT_EQ(outcome(client, server.baseUrl() + QStringLiteral("/next"), &body), QStringLiteral("ok"));
    EXPECT_EQ(body, QByteArray("fine"));
    EXPECT_EQ(outcome(client, server.baseUrl() + QStringLiteral("/big"), &body), QStringLiteral("ok"));
    EXPECT_TRUE(body == big) << "got " << body.size() << " bytes of " << big.size();
    EXPECT_EQ(outcome(client, server.baseUrl() + QStringLiteral("/next"), &body), QStringLiteral("ok"));
    EXPECT_EQ(body, QByteArray("fine"));
}

// What a unary call makes of the answer's status, content type and encoding:
// names and values in any case and with parameters or blanks around them.
TEST(Http1Answers, AUnaryCallTakesOnlyAnUncompressedAnswerOfItsOwnType) {
    struct Case {
        const char *name;
        int status;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QString expected;
    };
    const QByteArray answer("\x08\x01", 2);
    const Case cases[] = {
        {"its own type", 200, "application/proto", {}, answer, QStringLiteral("ok")},
        {"its type in capitals, with a parameter",
         200,
         "Application/Proto ; charset=binary",
         {},
         answer,
         QStringLiteral("ok")},
        {"another type",
         200,
         "application/json",
         {},
         "{}",
         QStringLiteral("[unknown] unexpected content type \"application/json\"")},
        {"another type in capitals",
         200,
         "Text/HTML; charset=utf-8",
         {},
         "<p>",
         QStringLiteral("[unknown] unexpected content type \"text/html\"")},
        {"a prefix of its type",
         200,
         "application/pro",
         {},
         answer,
         QStringLiteral("[unknown] unexpected content type \"application/pro\"")},
        {"identity named", 200, "application/proto", {{"Content-Encoding", "Identity"}}, answer, QStringLiteral("ok")},
        {"an empty encoding", 200, "application/proto", {{"content-encoding", ""}}, answer, QStringLiteral("ok")},
        {"compressed",
         200,
         "application/proto",
         {{"Content-Encoding", " GZIP "}},
         answer,
         QStringLiteral("[internal] server sent compression \"gzip\", which was not offered")},
        {"an error status",
         503,
         "application/json",
         {},
         R"({"code":"unavailable","message":"busy"})",
         QStringLiteral("[unavailable] busy")},
        {"an error status without a body", 404, "text/plain", {}, "", QStringLiteral("[unimplemented] HTTP 404")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        server.answer = [&](const LocalHttpServer::Request &) -> std::optional<LocalHttpServer::Response> {
            return LocalHttpServer::Response{
                .status = c.status, .contentType = c.contentType, .body = c.body, .headers = c.headers};
        };
        ConnectTransport transport(server.baseUrl(), std::make_shared<Http1Client>(), {});
        QString got;
        try {
            const QByteArray body = awaitTask(transport.unaryRaw(QStringLiteral("/svc.v1.S/M"), QByteArray()));
            got = body == c.body ? QStringLiteral("ok") : QStringLiteral("another body");
        } catch (const std::exception &e) {
            got = errorText(e);
        }
        EXPECT_EQ(got, c.expected);
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(server.requests[0].header("content-type"), QByteArray("application/proto"));
    }
}
