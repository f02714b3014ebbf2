/*
 * Drives a console session against targets whose answers the test releases by hand, so that it
 * decides when and in which order they come. A submitted line is entered in the session's record
 * and passed to the exec of the target chosen for its word; the answer is later placed under its
 * command by the group they share. Suggestions, the choice of the target, the history and the
 * splitting of arguments are checked without waiting for a process. The record is also tested
 * alone, for how it keeps to its budget.
 */
#include "core/console/ConsoleSession.h"

#include "core/utils/Async.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GoneObject.h"
#include "tests/support/Polling.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// A target whose answers the test hands out: each call waits until
// answer(word) or fail(word) is called. A call keeps its own answer, so one
// that resumes after the target went away reads nothing of it.
struct ScriptedTarget {
    // Shared by the pending map and the waiting coroutine, so it lives until the later of the two
    // lets go.
    struct Call {
        Completion done;
        QString answer;
    };
    // Keyed by the first word alone: a second call with the same word would replace the first, so
    // a test answers a word before it submits it again.
    QMap<QString, std::shared_ptr<Call>> pending;
    QList<QStringList> calls;

    // Calls left unanswered fail, as a target's calls do when it goes.
    ~ScriptedTarget() {
        for (const auto &call : std::as_const(pending))
            call->done.complete(std::make_exception_ptr(std::runtime_error("gone")));
    }

    ConsoleService service(const QString &name, QStringList commands) {
        ConsoleService s;
        s.name = name;
        // The target's own name comes first in its list, as in the services the console builds.
        commands.prepend(name);
        s.commands = commands;
        // The function keeps a bare pointer to the target, which therefore has to outlive the
        // sessions that may call it.
        s.exec = [this](QString word, QStringList args) { return run(word, args); };
        return s;
    }
    QCoro::Task<QString> run(QString word, QStringList args) {
        QStringList call = args;
        call.prepend(word);
        calls.append(call);
        auto pendingCall = std::make_shared<Call>();
        pending.insert(word, pendingCall);
        co_await pendingCall->done.wait();
        co_return QString(pendingCall->answer);
    }
    void answer(const QString &word, const QString &text) {
        // The word must have a call waiting. take() removes it, so the destructor will not
        // complete it a second time.
        const auto call = pending.take(word);
        // The text is set before the call is completed, because completing may resume the waiting
        // coroutine, which reads it.
        call->answer = text;
        call->done.complete();
    }
    void fail(const QString &word, const std::string &error) {
        pending.take(word)->done.complete(std::make_exception_ptr(std::runtime_error(error)));
    }
};

QStringList texts(const ConsoleSession &session) {
    QStringList out;
    for (const ConsoleEntry &e : session.record().entries()) out.append(e.text);
    return out;
}

QStringList words(const QList<ConsoleSession::Completion> &list) {
    QStringList out;
    for (const auto &c : list) out.append(c.command);
    return out;
}

class ConsoleSessionTest : public ::testing::Test {
protected:
    ConsoleSessionTest() {
        QList<ConsoleService> services;
        // The order matters: the first target is the current one until a suggestion of another is
        // accepted.
        services.append(node.service(QStringLiteral("ridovuvi-cli"),
                                     {"getbestblockhash", "getblock", "getblockcount", "agetb", "stop"}));
        services.append(other.service(QStringLiteral("bitcoin-cli"), {"getblockcount", "getbalance"}));
        session = std::make_unique<ConsoleSession>(services);
    }

    FakeClock clock;
    DebugLogFile log;
    ScriptedTarget node, other;
    // Declared last and so destroyed first, while the targets it calls and the clock are still
    // there.
    std::unique_ptr<ConsoleSession> session;
};

TEST_F(ConsoleSessionTest, SuggestsPrefixesBeforeInnerMatchesAndNeverTheExactWord) {
    // The place of the match ranks before the target: the prefix matches of both targets come
    // first, and "agetb" of the first target only after them. Within a rank the lists keep their
    // order. getblockcount appears twice, because each target offers its own.
    EXPECT_EQ(words(session->matches(QStringLiteral("getb"))),
              (QStringList{"getbestblockhash", "getblock", "getblockcount", "getblockcount", "getbalance", "agetb"}));
    // Case is ignored. getblock is missing because it is already typed in full.
    EXPECT_EQ(words(session->matches(QStringLiteral("GETBLOCK"))), (QStringList{"getblockcount", "getblockcount"}));
    // A blank after the word ends it, and arguments get no suggestions.
    EXPECT_TRUE(session->matches(QStringLiteral("getb ")).isEmpty());
    EXPECT_TRUE(session->matches(QStringLiteral("   ")).isEmpty());

    QList<ConsoleService> many;
    QStringList commands;
    for (int i = 0; i < 60; ++i) commands.append(QStringLiteral("cmd%1").arg(i));
    many.append(node.service(QStringLiteral("x-cli"), commands));
    EXPECT_EQ(ConsoleSession(many).matches(QStringLiteral("cmd")).size(), ConsoleSession::kMaxSuggestions);
}

TEST_F(ConsoleSessionTest, ALineGoesToTheTargetThatListsItsWordAndAcceptingMakesATargetCurrent) {
    // Only the second target lists getbalance, so it wins over the current one. A word that both
    // list, or neither, goes to the current target.
    EXPECT_EQ(session->promptFor(QStringLiteral("getbalance 1")), QStringLiteral("bitcoin-cli"));
    EXPECT_EQ(session->promptFor(QStringLiteral("getblockcount")), QStringLiteral("ridovuvi-cli"));
    EXPECT_EQ(session->promptFor(QStringLiteral("unknown")), QStringLiteral("ridovuvi-cli"));

    session->onChanged(QStringLiteral("getblockc"));
    ASSERT_EQ(session->suggestions().size(), 2);
    // Index 1 is the suggestion of bitcoin-cli. Accepting returns the word with a blank after it,
    // ready for arguments.
    EXPECT_EQ(session->accept(1), QStringLiteral("getblockcount "));
    EXPECT_TRUE(session->suggestions().isEmpty());
    // The current target now wins for a word both list, and for unknown words.
    EXPECT_EQ(session->promptFor(QStringLiteral("getblockcount")), QStringLiteral("bitcoin-cli"));
    EXPECT_EQ(session->promptFor(QStringLiteral("unknown")), QStringLiteral("bitcoin-cli"));
    EXPECT_EQ(session->promptFor(QStringLiteral("stop")), QStringLiteral("ridovuvi-cli"));
}

TEST_F(ConsoleSessionTest, HistoryBrowsesDistinctLinesAndComesBackToWhatWasTyped) {
    // The lines a, b, a leave two distinct ones, browsed from the newest: a, then b.
    for (const char *line : {"a", "b", "a"}) {
        session->submit(QString::fromLatin1(line));
        node.answer(QString::fromLatin1(line), QStringLiteral("ok"));
    }
    auto up = [&](const QString &input) { return session->stepHistory(-1, input).value_or("(none)"); };
    auto down = [&](const QString &input) { return session->stepHistory(+1, input).value_or("(none)"); };
    EXPECT_EQ(up(QString()), QStringLiteral("a"));
    EXPECT_EQ(up(QStringLiteral("a")), QStringLiteral("b"));
    // At the oldest line a further step back stays where it is instead of wrapping round.
    EXPECT_EQ(up(QStringLiteral("b")), QStringLiteral("b"));
    EXPECT_EQ(down(QStringLiteral("b")), QStringLiteral("a"));
    // One step past the newest line gives back what was typed before the browsing began, here
    // nothing.
    EXPECT_EQ(down(QStringLiteral("a")), QString());

    session->submit(QStringLiteral("xABCx"));
    session->submit(QStringLiteral("other"));
    // The typed text filters the history, wherever it stands in a line and without regard to case,
    // so the newer "other" is passed over. The filter stays "abc" while the input shows the found
    // line.
    EXPECT_EQ(up(QStringLiteral("abc")), QStringLiteral("xABCx"));
    EXPECT_EQ(up(QStringLiteral("xABCx")), QStringLiteral("xABCx"));
    EXPECT_EQ(down(QStringLiteral("xABCx")), QStringLiteral("abc"));
    // Typing ends the browsing: the next arrow starts from the new text.
    session->onChanged(QStringLiteral("zzz"));
    EXPECT_FALSE(session->stepHistory(-1, QStringLiteral("zzz")));
}

// Quotes of either kind group words and are removed, while a backslash escapes a quote and
// otherwise stays. An unclosed quote runs to the end. Where JSON objects follow, each is kept
// whole with its quotes and blanks, and the text before the first one is a single argument: "one
// two" is not split.
TEST(ConsoleArgs, SplitsLikeTheConsoleReadsThem) {
    struct Case {
        QString rest;
        QStringList args;
    } cases[] = {
        {"x \"two words\" y", {"x", "two words", "y"}},
        {"\\\"hi\\\"", {"\"hi\""}},
        {"a  b", {"a", "b"}},
        {"'single quoted' z", {"single quoted", "z"}},
        {"back\\slash", {"back\\slash"}},
        {"zelq.crypto.v1.CryptoService/HmacSha512 {\"key\": \"a b\"}",
         {"zelq.crypto.v1.CryptoService/HmacSha512", "{\"key\": \"a b\"}"}},
        {"one two {\"a\":1} {\"b\":2}", {"one two", "{\"a\":1}", "{\"b\":2}"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(ConsoleSession::parseArgs(c.rest), c.args) << c.rest.toStdString();
}

TEST_F(ConsoleSessionTest, AnswersStandUnderTheirOwnCommandsWhateverOrderTheyCome) {
    session->submit(QStringLiteral("getblock 1"));
    session->submit(QStringLiteral("  stop  "));
    // Same millisecond, still two groups.
    const auto &entries = session->record().entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_NE(entries[0].groupId, entries[1].groupId);
    EXPECT_FALSE(session->record().hasResponse(entries[0].groupId));

    // The second command is answered first. The error of the first still lands at index 1, between
    // the two commands, and the JSON answer is indented with its keys in the order they came.
    node.answer(QStringLiteral("stop"), QStringLiteral("{\"b\":1,\"a\":2}"));
    node.fail(QStringLiteral("getblock"), "no block");
    pollUntil([&] { return session->record().entries().size() == 4; });
    EXPECT_EQ(texts(*session), (QStringList{"getblock 1", "Error: no block", "stop", "{\n  \"b\": 1,\n  \"a\": 2\n}"}));
    EXPECT_EQ(entries[1].type, ConsoleEntry::Type::error);
    EXPECT_EQ(entries[3].type, ConsoleEntry::Type::response);
    EXPECT_TRUE(session->record().hasResponse(entries[0].groupId));
    // The blanks around "stop" are gone before the target sees the word.
    EXPECT_EQ(node.calls, (QList<QStringList>{{"getblock", "1"}, {"stop"}}));
}

TEST_F(ConsoleSessionTest, ErrorsAreShownWithoutSecretsAndNothingTypedReachesTheLog) {
    // The secret goes in with the typed line and comes back in the error, so the log is checked
    // against both.
    session->submit(QStringLiteral("stop rpcpassword=hunter2"));
    node.fail(QStringLiteral("stop"), "refused rpcpassword=hunter2");
    pollUntil([&] { return session->record().entries().size() == 2; });
    EXPECT_FALSE(texts(*session)[1].contains(QStringLiteral("hunter2"))) << texts(*session)[1].toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

TEST_F(ConsoleSessionTest, AnAnswerAfterTheConsoleClosedIsDropped) {
    GoneObject<ConsoleSession> closed;
    closed.make(QList<ConsoleService>{node.service(QStringLiteral("ridovuvi-cli"), {"stop"})})
        ->submit(QStringLiteral("stop"));
    closed.destroy();
    node.answer(QStringLiteral("stop"), QStringLiteral("late"));
    // Lets everything the answer has set going run to its end, so that a late write would have
    // happened before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(node.pending.isEmpty()) << "the call ended";
    EXPECT_TRUE(closed.untouched()) << "the late answer reached the closed console";
}

TEST(ConsoleRecordTest, TheOldestCommandLeavesWithItsAnswerPastTheBudget) {
    ConsoleRecord record(10);
    auto entry = [](const char *text, ConsoleEntry::Type type, const char *group) {
        ConsoleEntry e;
        e.text = QString::fromLatin1(text);
        e.type = type;
        e.groupId = QString::fromLatin1(group);
        return e;
    };
    record.addCommand(entry("aaaa", ConsoleEntry::Type::command, "1"));
    record.addResponse(entry("bbbb", ConsoleEntry::Type::response, "1"));
    record.addCommand(entry("ccc", ConsoleEntry::Type::command, "2"));
    // 4 + 4 + 3 is 11, one over the budget of 10. Dropping "aaaa" alone would be enough, but its
    // answer leaves with it, so two entries go and 3 characters remain.
    EXPECT_EQ(record.trim(), 2);
    ASSERT_EQ(record.entries().size(), 1);
    EXPECT_EQ(record.entries()[0].text, QStringLiteral("ccc"));
    EXPECT_EQ(record.chars(), 3);
    // An answer whose command has left goes with it.
    EXPECT_EQ(record.addResponse(entry("late", ConsoleEntry::Type::response, "1")), -1);
    // The newest entry stays even when it alone is over the budget.
    record.addResponse(entry("a long answer", ConsoleEntry::Type::response, "2"));
    // The answer has 13 characters and is over the budget by itself. Its command "ccc" is dropped,
    // yet the answer stays, so the user still sees the latest result.
    record.trim();
    ASSERT_EQ(record.entries().size(), 1);
    EXPECT_EQ(record.entries()[0].text, QStringLiteral("a long answer"));
}

} // namespace
