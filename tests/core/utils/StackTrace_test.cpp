#include "core/utils/StackTrace.h"

#include <QMetaObject>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

TEST(StackTraceTest, FramesAreNumberedFromTheCallerAndExportedNamesAreDemangled) {
    // Taken inside a library call, so a frame of a library's exported C++ function is on the stack.
    QObject context;
    QString trace;
    QMetaObject::invokeMethod(
        &context, [&] { trace = currentStackTrace(); }, Qt::DirectConnection);
    const QStringList lines = trace.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << trace.toStdString();
    EXPECT_LE(lines.size(), kMaxStackFrames);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("#%1 ").arg(i))) << lines[i].toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("(QMetaObject::invokeMethodImpl("))) << trace.toStdString();
    EXPECT_FALSE(trace.contains(QRegularExpression(QStringLiteral("\\(_Z[^+)]*\\+")))) << trace.toStdString();
}
