/*
 * Follows the daemon's bearer token from the cookie file to the authorization header and through
 * its replacement after a rejection. LocalAuth keeps its directory, cached token and client
 * factory in static state, so the fixture sets them up around each test. CannedHttpClient hands
 * out queued answers and records the requests, which lets a test check which token each attempt
 * carried. Many cases depend on order: the token has to be cached before the cookie is rewritten,
 * or the first attempt would already carry the new one.
 */
#include "core/rpcs/transport/LocalAuth.h"

#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/ConnectTransport.h"
#include "core/rpcs/transport/TransportError.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CannedHttpClient.h"
#include "tests/support/HostileFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace {

// The test framework builds a new fixture for each test, so each one starts with an empty
// temporary directory and no cookie.
class LocalAuthTest : public ::testing::Test {
protected:
    void SetUp() override { LocalAuth::configure(dir.path()); }
    void TearDown() override {
        LocalAuth::configure(dir.path());
        // The factory outlives the test, and the lambdas set below own a canned client; clearing
        // it keeps that client out of later tests.
        LocalAuth::setHttpClientFactory(nullptr);
    }
    void writeCookie(const QByteArray &text) {
        // Truncation keeps the tail of a longer old token from surviving behind a shorter new one.
        // The file is closed when f goes out of scope, so the text is on disk before the caller
        // asks for the token.
        QFile f(dir.filePath(".auth.cookie"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static HttpResponse answer(int status, const QByteArray &body, const QByteArray &type = "application/proto") {
        HttpResponse r;
        r.status = status;
        r.headers.set("content-type", type);
        r.body = body;
        return r;
    }
    // The marker tells a request without the header from one whose header is empty.
    static QByteArray authOf(const HttpRequest &r) { return r.headers.value("authorization").value_or("<none>"); }

    QTemporaryDir dir;
};

const QByteArray kRejected = R"({"code":"unauthenticated","message":"token invalid"})";

TEST_F(LocalAuthTest, TokenIsTheTrimmedCookieAndIsCachedOnlyWhenPresent) {
    // A missing file and a blank one both give no token, and neither result is remembered: the
    // cookie written next is found without invalidate().
    EXPECT_EQ(awaitTask(LocalAuth::token()), std::nullopt);
    writeCookie(" \n\t ");
    EXPECT_EQ(awaitTask(LocalAuth::token()), std::nullopt);
    writeCookie("abc123\n");
    EXPECT_EQ(awaitTask(LocalAuth::token()), QString("abc123"));
    // The file has changed, yet the cached token is still given out until invalidate() forces a
    // new read.
    writeCookie("rotated");
    EXPECT_EQ(awaitTask(LocalAuth::token()), QString("abc123")) << "cached";
    EXPECT_EQ(awaitTask(LocalAuth::token()), QString("abc123")) << "still cached after being handed out";
    LocalAuth::invalidate();
    EXPECT_EQ(awaitTask(LocalAuth::token()), QString("rotated"));
}

TEST(LocalAuth, RejectionIsUnauthenticatedEndingWithTokenInvalid) {
    EXPECT_TRUE(LocalAuth::isTokenRejected(ConnectError(ConnectCode::unauthenticated, "token invalid")));
    EXPECT_TRUE(LocalAuth::isTokenRejected(ConnectError(ConnectCode::unauthenticated, "bearer token invalid")));
    EXPECT_FALSE(LocalAuth::isTokenRejected(ConnectError(ConnectCode::unauthenticated, "token invalid now")));
    EXPECT_FALSE(LocalAuth::isTokenRejected(ConnectError(ConnectCode::permissionDenied, "token invalid")));
    // The text is the same as that of a real rejection, but a TransportError has no status code,
    // so it does not count.
    EXPECT_FALSE(LocalAuth::isTokenRejected(TransportError("[unauthenticated] token invalid")));
    EXPECT_FALSE(LocalAuth::isTokenRejected(std::exception_ptr()));
}

TEST(LocalAuth, RejectedHttpResponses) {
    struct Case {
        int status;
        const char *body;
        bool rejected;
    };
    // Plain text is trimmed and needs only to end in "token invalid". A JSON object is stricter:
    // code and message must match exactly, so "bearer token invalid" is refused here although
    // isTokenRejected accepts it for a ConnectError. An array or a bare JSON string fails as well,
    // since it ends in a bracket or a quote. Any status but 401 rules the answer out whatever the
    // body.
    const Case cases[] = {
        {401, "token invalid", true},
        {401, "  token invalid\n", true},
        {401, R"({"code":"unauthenticated","message":"token invalid"})", true},
        {401, R"({"code":"unauthenticated","message":"token invalid!"})", false},
        {401, R"({"code":"unauthenticated","message":"bearer token invalid"})", false},
        {401, R"({"code":"permission_denied","message":"token invalid"})", false},
        {401, R"(["token invalid"])", false},
        {401, R"("token invalid")", false},
        {401, "auth failed: token invalid", true},
        {401, "auth failed", false},
        {403, "token invalid", false},
        {200, "token invalid", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalAuth::isTokenRejectedHttpResponse(c.status, c.body), c.rejected) << c.body;
}

TEST_F(LocalAuthTest, UnaryCallIsResentOnlyWhenTheCookieNowHoldsAnotherToken) {
    writeCookie("old\n");
    auto http = std::make_shared<CannedHttpClient>();
    ConnectTransport transport("http://127.0.0.1:1/", http);

    // Same token still in the file: one attempt, the daemon's error reaches the caller.
    http->answer(answer(401, kRejected, "application/json"));
    try {
        awaitTask(transport.unaryRaw("/svc.v1.S/M", QByteArray("req")));
        FAIL() << "no error";
    } catch (const ConnectError &e) {
        EXPECT_EQ(e.toString(), "[unauthenticated] token invalid");
    }
    // Resending the same token could only be refused again, so the call stops after one attempt.
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(authOf(http->requests[0]), "Bearer old");
    // The base URL ends in a slash and the path starts with one; they must join into a single
    // slash.
    EXPECT_EQ(http->requests[0].url.toString(), "http://127.0.0.1:1/svc.v1.S/M");
    EXPECT_EQ(http->requests[0].headers.value("content-type"), QByteArray("application/proto"));
    EXPECT_EQ(http->requests[0].headers.value("connect-protocol-version"), QByteArray("1"));

    // Rotated: a second attempt with the new token, whose answer is final.
    http->requests.clear();
    writeCookie("new");
    http->answer(answer(401, kRejected, "application/json"));
    http->answer(answer(200, "ok"));
    EXPECT_EQ(awaitTask(transport.unaryRaw("/svc.v1.S/M", QByteArray("req"))), QByteArray("ok"));
    ASSERT_EQ(http->requests.size(), 2u);
    // The file already held "new" before this call, so "Bearer old" shows that the first attempt
    // used the cached token and that the cookie was read again only after the 401.
    EXPECT_EQ(authOf(http->requests[0]), "Bearer old");
    EXPECT_EQ(authOf(http->requests[1]), "Bearer new");
    EXPECT_EQ(http->requests[1].body, QByteArray("req"));
}

TEST_F(LocalAuthTest, NoTokenMeansNoHeaderAndStreamsAreNeverResent) {
    auto http = std::make_shared<CannedHttpClient>();
    ConnectTransport transport("http://127.0.0.1:1", http);
    http->answer(answer(401, kRejected, "application/json"));
    std::exception_ptr error;
    bool done = false;
    auto sub = transport.serverStreamRaw("/svc.v1.S/Watch", QByteArray())
                   .listen([](const QByteArray &) {}, [&](std::exception_ptr e) { error = e; }, [&] { done = true; });
    // The cookie appears after listen(). The missing header checked below shows that the token had
    // been looked up by then.
    writeCookie("appeared-meanwhile");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(error);
    // A failed stream reports through the error callback alone; the done callback must not follow
    // it.
    EXPECT_FALSE(done);
    EXPECT_TRUE(LocalAuth::isTokenRejected(error));
    // A usable token exists by now, yet the stream is not sent again; starting a new one is up to
    // the caller.
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(authOf(http->requests[0]), "<none>");
    // The interceptor dropped the cache and re-read the file for the next attempt.
    EXPECT_EQ(awaitTask(LocalAuth::token()), QString("appeared-meanwhile"));
}

TEST_F(LocalAuthTest, PostJsonRetriesOnceAfterARejectedTokenAndAlwaysClosesTheClient) {
    writeCookie("t1");
    auto http = std::make_shared<CannedHttpClient>();
    LocalAuth::setHttpClientFactory([http] { return http; });
    http->answer(answer(401, "token invalid", "text/plain"));
    http->answer(answer(500, R"({"error":"boom"})", "application/json"));
    // Puts t1 in the cache before the file changes to t2. Without this call the first attempt
    // would carry t2 and the retry would not be exercised with a changed token.
    awaitTask(LocalAuth::token());
    writeCookie("t2");
    const HttpResponse r = awaitTask(LocalAuth::postJsonWithAuth(QUrl("http://127.0.0.1:1/x"), "{\"a\":1}"));
    EXPECT_EQ(r.status, 500) << "an HTTP error status is returned, not raised";
    ASSERT_EQ(http->requests.size(), 2u);
    EXPECT_EQ(authOf(http->requests[0]), "Bearer t1");
    EXPECT_EQ(authOf(http->requests[1]), "Bearer t2");
    EXPECT_EQ(http->requests[0].headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(http->requests[0].body, QByteArray("{\"a\":1}"));
    // Both attempts went through one client, closed once at the end. The failing call below raises
    // the count to 2, so the client is closed when the request throws as well.
    EXPECT_EQ(http->closed, 1);

    http->fail(std::make_exception_ptr(TransportError("Connection refused")));
    EXPECT_THROW(awaitTask(LocalAuth::postJsonWithAuth(QUrl("http://127.0.0.1:1/x"), "{}")), TransportError);
    EXPECT_EQ(http->closed, 2);
}

TEST_F(LocalAuthTest, AMalformedCookieIsNeverSentAndEveryCallFailsSayingSo) {
    const QString cookie = dir.filePath(".auth.cookie");
    // The cases share one path and run in turn, each overwriting the cookie before it. The
    // explicit length of 8 keeps the NUL bytes, at which a plain C string would end.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"140 MB",
         [&] {
             QFile f(cookie);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // Setting the size gives the file its length of 146,800,640 bytes without building
             // that much data in the test.
             ASSERT_TRUE(f.resize(140LL * 1024 * 1024));
         }},
        {"a forged header line", [&] { writeCookie("abc\r\nX-Injected: 1"); }},
        {"NUL bytes", [&] { writeCookie(QByteArray("abc\0def\0", 8)); }},
        {"an escape sequence", [&] { writeCookie("abc\x1b[2Jdef\n"); }},
        {"a byte outside ASCII", [&] { writeCookie("abc\xc3\xa9"); }},
    };
    auto http = std::make_shared<CannedHttpClient>();
    ConnectTransport transport("http://127.0.0.1:1", http);
    LocalAuth::setHttpClientFactory([http] { return http; });
    for (const auto &[what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        LocalAuth::invalidate();
        // Takes the task as auto because the two calls return different task types, and moves it
        // because a task cannot be copied. A call that succeeds gives "no failure", which then
        // shows up in the comparison.
        auto failureOf = [](auto task) {
            try {
                awaitTask(std::move(task));
            } catch (const std::exception &e) {
                return std::string(e.what());
            }
            return std::string("no failure");
        };
        EXPECT_EQ(failureOf(transport.unaryRaw("/svc.v1.S/M", QByteArray("req"))), LocalAuth::kMalformedText);
        EXPECT_EQ(failureOf(LocalAuth::postJsonWithAuth(QUrl("http://127.0.0.1:1/x"), "{}")),
                  LocalAuth::kMalformedText);
        // The client is shared by all the cases, so an empty list means that nothing has gone out
        // since the first of them.
        EXPECT_TRUE(http->requests.empty());
    }
    // Mended, the next call reads it again and goes out with it.
    writeCookie("abc\n");
    // No invalidate() comes before this call: the failed reads must not have left a token, or the
    // failure itself, in the cache.
    http->answer(answer(200, "ok"));
    EXPECT_EQ(awaitTask(transport.unaryRaw("/svc.v1.S/M", QByteArray("req"))), QByteArray("ok"));
    ASSERT_EQ(http->requests.size(), 1u);
    EXPECT_EQ(authOf(http->requests[0]), "Bearer abc");
}

TEST_F(LocalAuthTest, ACookieThatIsNoFileGivesNoTokenAtOnce) {
    const QString cookie = dir.filePath(".auth.cookie");
    for (const HostileFile &hostile : specialFiles()) {
        SCOPED_TRACE(hostile.name);
        hostile.place(cookie);
        // Drops any cached token, so that the answer must come from what now stands at the
        // cookie's path.
        LocalAuth::invalidate();
        EXPECT_EQ(awaitTask(LocalAuth::token()), std::nullopt);
        // Clears the path so that the next kind can be put there.
        removeHostile(cookie);
    }
}

} // namespace
