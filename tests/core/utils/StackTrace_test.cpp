/*
 * Checks stack traces as text, both the one taken on the spot and the one an exception keeps from
 * its throw. A coroutine throws after a timer has resumed it; its caller catches, returns the
 * thrower's trace and hands out the report's trace through a pointer. The tests drive that pair
 * with awaitTask and compare the two texts.
 */
#include "core/utils/StackTrace.h"

#include "tests/support/AwaitTask.h"

#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <stdexcept>
#include <vector>

namespace {

void expectNumberedFrames(const QString &trace) {
    const QStringList lines = trace.split(QLatin1Char('\n'));
    // An empty trace still splits into one line, so it fails here; the calling test goes on all
    // the same.
    ASSERT_GE(lines.size(), 3) << trace.toStdString();
    EXPECT_LE(lines.size(), kMaxStackFrames);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("#%1 ").arg(i))) << lines[i].toStdString();
    // _Z opens a mangled C++ name, such as _Z3foov for foo().
    EXPECT_FALSE(trace.contains(QRegularExpression(QStringLiteral("\\b_Z\\w+")))) << trace.toStdString();
}

struct Unusual {
    int code;
};

// Not exported, and in an anonymous namespace: only the program's own symbol
// tables name it.
[[gnu::noinline]] void failInsideTheParser(int kind) {
    if (kind == 0) throw std::runtime_error("bad input");
    if (kind == 1) throw Unusual{7};
    std::vector<int> none;
    (void)none.at(3); // thrown by the standard library's compiled code
}

QCoro::Task<void> parseLater(int kind) {
    QTimer timer;
    timer.start(1);
    co_await timer;
    failInsideTheParser(kind);
}

// The catch is reached from the event loop's resumption, not from the thrower.
QCoro::Task<QString> caughtAfterAnAwait(int kind, QString *atCatch) {
    try {
        co_await parseLater(kind);
    } catch (...) {
        *atCatch = stackTraceOf(std::current_exception());
        co_return thrownStackTrace(std::current_exception());
    }
    // No kind gets here. If one did, the result would look like the fallback, but the empty
    // atCatch would fail the frame check.
    co_return QString();
}

} // namespace

TEST(StackTraceTest, FramesAreNumberedFromTheCallerAndExportedNamesAreDemangled) {
    // Taken inside a library call, so a frame of a library's exported C++ function is on the stack.
    QObject context;
    QString trace;
    // A direct connection runs the lambda before the call returns, so trace is filled when it is
    // read below.
    QMetaObject::invokeMethod(
        &context, [&] { trace = currentStackTrace(); }, Qt::DirectConnection);
    expectNumberedFrames(trace);
    EXPECT_TRUE(trace.contains(QStringLiteral("QMetaObject::invokeMethodImpl("))) << trace.toStdString();
}

TEST(StackTraceTest, AnErrorCaughtAfterACoAwaitCarriesTheStackWhereItWasThrownWithOurFramesNamed) {
    QString atCatch;
    const QString thrown = awaitTask(caughtAfterAnAwait(0, &atCatch));
    expectNumberedFrames(thrown);
    EXPECT_TRUE(thrown.startsWith(QStringLiteral("#0 failInsideTheParser"))) << thrown.toStdString();
    EXPECT_TRUE(thrown.contains(QStringLiteral("parseLater"))) << thrown.toStdString();
    EXPECT_EQ(atCatch, thrown) << "the report's trace is the thrower's";
}

TEST(StackTraceTest, AnErrorThrownOutsideOurCodeOrOfNoStandardTypeFallsBackToWhereItIsCaught) {
    // Kind 1 throws a type not derived from std::exception, kind 2 throws inside the library:
    // thrownStackTrace is empty for both, while stackTraceOf gives the catcher's stack.
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        QString atCatch;
        EXPECT_EQ(awaitTask(caughtAfterAnAwait(kind, &atCatch)), QString());
        expectNumberedFrames(atCatch);
        EXPECT_TRUE(atCatch.startsWith(QStringLiteral("#0 caughtAfterAnAwait"))) << atCatch.toStdString();
        EXPECT_FALSE(atCatch.contains(QStringLiteral("failInsideTheParser"))) << atCatch.toStdString();
    }
    EXPECT_EQ(thrownStackTrace(std::exception_ptr()), QString());
}
