/*
 * Feeds fixed bytes and texts to the codec and checks its framing and its error rules. Streams are
 * built with envelope() and given to an EnvelopeReader in pieces: append() takes the bytes, then
 * next() is called until it returns nothing. The table tests cover the three places a failure can
 * be told: the HTTP status, the body of a unary answer and the closing message of a stream.
 */
#include "core/rpcs/transport/ConnectCodec.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectCodec, EnvelopesSurviveAnySplitOfTheByteStream) {
    const QByteArray first = QByteArray("hello");
    const QByteArray second = QByteArray(70'000, 'x'); // longer than one HTTP/2 frame
    const QByteArray end = QByteArray("{}");
    const QByteArray wire = ConnectCodec::envelope(first) + ConnectCodec::envelope(QByteArray()) +
                            ConnectCodec::envelope(second) + ConnectCodec::envelope(end, ConnectCodec::kEndStreamFlag);
    // The header is one flag byte and a four-byte big-endian length: 00, then 00000005 for
    // "hello".
    EXPECT_EQ(ConnectCodec::envelope(first).left(5), QByteArray::fromHex("0000000005"));

    // Pieces of 1 and 3 bytes cut through the five-byte headers, 4096 cuts the large body, and the
    // full size delivers all four envelopes in one append.
    for (qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(4096), wire.size()}) {
        ConnectCodec::EnvelopeReader reader;
        std::vector<ConnectCodec::Envelope> got;
        for (qsizetype at = 0; at < wire.size(); at += piece) {
            // The last piece may be short, and sliced() must stay inside the view: the stream has
            // 70027 bytes, so with 4096 the last append starts at 69632 and takes 395.
            reader.append(QByteArrayView(wire).sliced(at, std::min(piece, wire.size() - at)));
            while (auto e = reader.next()) got.push_back(*e);
        }
        ASSERT_EQ(got.size(), 4u) << "piece " << piece;
        EXPECT_EQ(got[0].data, first);
        // An envelope of length zero is still a message and must not be skipped.
        EXPECT_TRUE(got[1].data.isEmpty());
        EXPECT_EQ(got[2].data, second);
        EXPECT_TRUE(got[3].isEndStream());
        EXPECT_FALSE(got[2].isEndStream());
        EXPECT_FALSE(reader.hasPartial());
    }
}

TEST(ConnectCodec, AnEnvelopeAboveTheLimitIsRefusedBeforeItIsBuffered) {
    ConnectCodec::EnvelopeReader reader;
    // The header announces 4294967295 bytes and no body follows, so the error has to come from the
    // length alone.
    reader.append(QByteArray::fromHex("00ffffffff"));
    try {
        reader.next();
        FAIL() << "no error";
    } catch (const ConnectError &e) {
        EXPECT_EQ(e.code(), ConnectCode::resourceExhausted);
    }
    ConnectCodec::EnvelopeReader partial;
    // Four bytes are one short of a header: next() has nothing to give yet, and the bytes wait for
    // more.
    partial.append(QByteArray::fromHex("00000000"));
    EXPECT_FALSE(partial.next());
    EXPECT_TRUE(partial.hasPartial());
}

TEST(ConnectCodec, HttpStatusMapsToCodeAsTheProtocolSays) {
    const std::vector<std::pair<int, ConnectCode>> table = {
        {400, ConnectCode::internal},      {401, ConnectCode::unauthenticated}, {403, ConnectCode::permissionDenied},
        {404, ConnectCode::unimplemented}, {429, ConnectCode::unavailable},     {502, ConnectCode::unavailable},
        {503, ConnectCode::unavailable},   {504, ConnectCode::unavailable},     {500, ConnectCode::unknown},
        {408, ConnectCode::unknown},       {200, ConnectCode::unknown},
    };
    for (const auto &[status, code] : table) EXPECT_EQ(ConnectCodec::codeForHttpStatus(status), code) << status;
}

TEST(ConnectCodec, UnaryErrorBodyNamesTheCodeOrFallsBackToTheStatus) {
    struct Case {
        int status;
        const char *body;
        const char *text;
    };
    // A known code in the body wins over the status, as in the 500 row that gives not_found. An
    // unknown code falls back to the status but keeps the message. A body that is no JSON object,
    // or whose fields are not strings, leaves the status to supply both.
    const Case cases[] = {
        {401, R"({"code":"unauthenticated","message":"token invalid"})", "[unauthenticated] token invalid"},
        {500, R"({"code":"not_found","message":"no such wallet","details":[{"type":"x","value":"AA"}]})",
         "[not_found] no such wallet"},
        {503, R"({"code":"aborted"})", "[aborted]"},
        {503, R"({"code":"no_such_code","message":"odd"})", "[unavailable] odd"},
        {502, "<html>bad gateway</html>", "[unavailable] HTTP 502"},
        {404, "", "[unimplemented] HTTP 404"},
        {400, "[1,2]", "[internal] HTTP 400"},
        {418, R"({"code":7,"message":5})", "[unknown] HTTP 418"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QString::fromUtf8(ConnectCodec::errorFromUnaryBody(c.status, c.body).what()),
                  QString::fromUtf8(c.text))
            << c.body;
    }
}

TEST(ConnectCodec, EndOfStreamMessageCarriesSuccessOrTheError) {
    struct Case {
        const char *json;
        const char *error; // nullptr: clean end
    };
    // A closing message that cannot be read is an error, not a clean end; in the last row the byte
    // ff is not valid UTF-8. An error object without a code counts as unknown.
    const Case cases[] = {
        {"{}", nullptr},
        {R"({"metadata":{"x":["1"]}})", nullptr},
        {R"({"error":null})", nullptr},
        {R"({"error":{"code":"unauthenticated","message":"token invalid"}})", "[unauthenticated] token invalid"},
        {R"({"error":{"code":"unavailable"}})", "[unavailable]"},
        {R"({"error":{"message":"no code"}})", "[unknown] no code"},
        {R"({"error":"text"})", "[internal] invalid end-of-stream message"},
        {"[]", "[internal] invalid end-of-stream message"},
        {"", "[internal] invalid end-of-stream message"},
        {"{\"error\":{\"code\":\"internal\",\"message\":\"\xff\"}}", "[internal] invalid end-of-stream message"},
    };
    for (const auto &c : cases) {
        const auto error = ConnectCodec::endStreamError(QByteArray(c.json));
        if (!c.error) {
            EXPECT_FALSE(error) << c.json;
        } else {
            // Must stop the test here, because the next line dereferences the optional.
            ASSERT_TRUE(error) << c.json;
            EXPECT_EQ(QString::fromUtf8(error->what()), QString::fromUtf8(c.error)) << c.json;
        }
    }
}

} // namespace
