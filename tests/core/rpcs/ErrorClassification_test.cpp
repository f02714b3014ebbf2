/*
 * Pins how errors are sorted into expected boot errors, transport errors and HTTP/2 connection
 * errors, and how error and log texts are shaped for display. Texts go in as plain exceptions, so
 * that the wording alone decides, while ConnectError cases add a status code to the text. One
 * table holds the phrases with the answer wanted from each of the three predicates, and its totals
 * are held against the sizes of the lists. The later tests cover the code names in both
 * directions, the message taken out of an exception and the cleaning of daemon log lines.
 */
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/ErrorClassification.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A runtime_error carries no status code, so whatever a predicate answers for it must come from
// the text.
std::exception_ptr plain(const QString &text) {
    return std::make_exception_ptr(std::runtime_error(text.toStdString()));
}

// Each flag is the answer wanted from one predicate. The lists overlap: "connection closed" is in
// all three, "connection refused" only in the boot list, "socketexception" only in the transport
// list.
struct PhraseCase {
    const char *phrase;
    bool bootError;
    bool transport;
    bool http2Connection;
};

// Every phrase of the three lists, with the lists it belongs to.
const PhraseCase kPhrases[] = {
    {"connection refused", true, false, false},
    {"connection reset", true, false, false},
    {"connection closed", true, true, true},
    {"connection is being forcefully terminated", true, true, true},
    {"connection attempt cancelled", true, false, false},
    {"does not accept connections", true, false, false},
    {"protocol_error", true, true, false},
    {"http/2 connection is finishing", true, true, true},
    {"[unavailable]", true, false, false},
    {"unable to connect to bitcoin core", true, false, false},
    {"unable to connect to enforcer", true, false, false},
    {"dial tcp", true, false, false},
    {"rpc error -28", true, false, false},
    {"loading block index", true, false, false},
    {"loading banlist", true, false, false},
    {"verifying blocks", true, false, false},
    {"loading wallet", true, false, false},
    {"rescanning", true, false, false},
    {"loading p2p addresses", true, false, false},
    {"stream closed", false, true, true},
    {"_cancreatenewstream", false, true, true},
    {"socketexception", false, true, false},
};

TEST(ErrorClassification, EveryPhraseIsClassifiedInAnyCaseInsideLongerText) {
    for (const auto &c : kPhrases) {
        const QString phrase = QString::fromLatin1(c.phrase);
        // The bare phrase is tried first, then an upper-case copy inside a sentence, such as "Call
        // failed: DIAL TCP (os error 111)". A match must therefore ignore case and look anywhere
        // in the text.
        for (const QString &text : {phrase, "Call failed: " + phrase.toUpper() + " (os error 111)"}) {
            SCOPED_TRACE(text.toStdString());
            const auto error = plain(text);
            EXPECT_EQ(isExpectedBootError(error), c.bootError);
            EXPECT_EQ(defaultIsTransportError(error), c.transport);
            EXPECT_EQ(isHttp2ConnectionError(error), c.http2Connection);
        }
    }
    // These sizes equal the number of true flags in each column of the table. A phrase added to a
    // list without a row in the table fails here, so that it cannot go untested.
    EXPECT_EQ(expectedBootPhrases().size(), 19u);
    EXPECT_EQ(transportPhrases().size(), 7u);
    EXPECT_EQ(http2ConnectionPhrases().size(), 5u);
}

TEST(ErrorClassification, UnrelatedAndNearMissTextsAreNotClassified) {
    // The near misses each break a phrase slightly: "stream  closed" has two blanks, "unavailable"
    // lacks its brackets, and "connection" is just the start of several phrases.
    for (const char *text :
         {"wallet not found", "connection", "stream  closed", "unavailable", "[unauthenticated] token invalid", ""}) {
        SCOPED_TRACE(text);
        const auto error = plain(QString::fromLatin1(text));
        EXPECT_FALSE(isExpectedBootError(error));
        EXPECT_FALSE(defaultIsTransportError(error));
        EXPECT_FALSE(isHttp2ConnectionError(error));
    }
    // Neither a null pointer nor a thrown int offers a what() text. Rethrowing a null
    // exception_ptr is undefined, so null has to be answered before any rethrow.
    EXPECT_FALSE(isExpectedBootError(std::exception_ptr()));
    EXPECT_FALSE(isExpectedBootError(std::make_exception_ptr(42)));
}

TEST(ConnectError, TextIsCodeNameInBracketsThenMessage) {
    EXPECT_EQ(ConnectError(ConnectCode::unavailable, "daemon is starting").toString(),
              "[unavailable] daemon is starting");
    EXPECT_STREQ(ConnectError(ConnectCode::invalidArgument, "bad").what(), "[invalid_argument] bad");
    // With an empty message the blank after the bracket goes too.
    EXPECT_EQ(ConnectError(ConnectCode::unauthenticated, "").toString(), "[unauthenticated]");

    // An unavailable code is an expected boot error whatever its message says.
    EXPECT_TRUE(isExpectedBootError(std::make_exception_ptr(ConnectError(ConnectCode::unavailable, "anything"))));
    // Class and message are the same as above and only the code differs, so being a ConnectError
    // is not enough.
    EXPECT_FALSE(isExpectedBootError(std::make_exception_ptr(ConnectError(ConnectCode::internal, "anything"))));
}

TEST(ConnectError, CodeNamesRoundTripWithWireNumbers) {
    const std::pair<int, const char *> names[] = {
        {1, "canceled"},
        {2, "unknown"},
        {3, "invalid_argument"},
        {4, "deadline_exceeded"},
        {5, "not_found"},
        {6, "already_exists"},
        {7, "permission_denied"},
        {8, "resource_exhausted"},
        {9, "failed_precondition"},
        {10, "aborted"},
        {11, "out_of_range"},
        {12, "unimplemented"},
        {13, "internal"},
        {14, "unavailable"},
        {15, "data_loss"},
        {16, "unauthenticated"},
    };
    // The number is cast to the enum, which ties each enumerator to its numeric value as well as
    // to its name.
    for (const auto &[number, name] : names) {
        EXPECT_EQ(connectCodeName(ConnectCode(number)), name);
        EXPECT_EQ(connectCodeFromName(name), ConnectCode(number));
    }
    // The lookup is case-sensitive, and "ok" is not the name of any error code. Both give nullopt
    // instead of a fallback code.
    EXPECT_EQ(connectCodeFromName("Unavailable"), std::nullopt);
    EXPECT_EQ(connectCodeFromName("ok"), std::nullopt);
}

TEST(ErrorClassification, ExtractConnectExceptionPrefersTheMessage) {
    // The bracketed code name is dropped when there is a message and is used only when the message
    // is empty; other exceptions give their text as it is.
    EXPECT_EQ(extractConnectException(std::make_exception_ptr(ConnectError(ConnectCode::notFound, "no wallet"))),
              "no wallet");
    EXPECT_EQ(extractConnectException(std::make_exception_ptr(ConnectError(ConnectCode::unauthenticated, ""))),
              "[unauthenticated]");
    EXPECT_EQ(extractConnectException(plain("socket hung up")), "socket hung up");
}

TEST(ErrorClassification, PrettifyLogMessage) {
    // The prefix of time, level and source goes only if the whole line fits: a line break
    // anywhere, or a blank in place of the T, leaves the line untouched. Quotes go only as a pair,
    // so a lone quote stays while two become an empty text. Colour codes are removed even from a
    // line without a prefix.
    const struct {
        QString line;
        QString expected;
    } cases[] = {
        {"2024-05-01T10:11:12.123456Z  INFO bip300301_enforcer::server:214: 'Listening on 0.0.0.0:50051'",
         "Listening on 0.0.0.0:50051"},
        {"2024-05-01T10:11:12Z WARN node:7:   plain message  ", "plain message"},
        {"2024-05-01T10:11:12Z INFO node:7: '", "'"},
        {"2024-05-01T10:11:12Z INFO node:7: ''", ""},
        {"\x1B[32m2024-05-01T10:11:12Z\x1B[0m \x1B[1mINFO\x1B[0m a::b:9: 'coloured'", "coloured"},
        {"\x1B[31;1mUpdateTip: new best\x1B[0m", "UpdateTip: new best"},
        {"2024-05-01T10:11:12Z INFO node:7: first\nsecond", "2024-05-01T10:11:12Z INFO node:7: first\nsecond"},
        {"2024-05-01T10:11:12Z INFO node:7: trailing break\n", "2024-05-01T10:11:12Z INFO node:7: trailing break\n"},
        {"2024-05-01 10:11:12 INFO node:7: no T", "2024-05-01 10:11:12 INFO node:7: no T"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(prettifyLogMessage(c.line), c.expected);
    }
}

} // namespace
