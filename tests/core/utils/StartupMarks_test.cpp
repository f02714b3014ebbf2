#include "core/utils/StartupMarks.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The numbers a stamp carries, by name; a name the stamp lacks is absent.
struct Stamp {
    std::optional<double> monotonic, mainAt, threadCpu, queued;
};

Stamp read(const QString &text) {
    Stamp s;
    const auto number = [&](const char *name) -> std::optional<double> {
        const QRegularExpression re(QStringLiteral("%1 ([0-9]+\\.[0-9]{3}) ms").arg(QLatin1String(name)));
        const auto m = re.match(text);
        if (!m.hasMatch()) return std::nullopt;
        return m.captured(1).toDouble();
    };
    s.monotonic = number("monotonic");
    s.mainAt = number("main at");
    s.threadCpu = number("thread cpu");
    s.queued = number("queued");
    return s;
}

void burnCpu() {
    volatile double x = 0;
    for (int i = 0; i < 2'000'000; ++i) x = x + i * 0.5;
}

} // namespace

// Whoever reads the log splits a stretch of the start into work and waiting
// by the main thread's CPU time and time queued for a CPU between two lines:
// each stamp carries the moment, main()'s moment once known, the thread's CPU
// time and (on Linux) its time queued then.
TEST(StartupMarksTest, AStampCarriesTheMomentMainsMomentTheThreadsCpuTimeAndItsTimeQueuedInOrder) {
    const std::optional<double> queuedBefore = StartupMarks::threadQueuedMs();
    const double cpuBefore = StartupMarks::threadCpuMs();
    const double before = StartupMarks::monotonicMs();
    StartupMarks::mainEntered();
    const QString text = StartupMarks::stamp();
    const double after = StartupMarks::monotonicMs();
    const double cpuAfter = StartupMarks::threadCpuMs();
    const std::optional<double> queuedAfter = StartupMarks::threadQueuedMs();

    EXPECT_TRUE(text.startsWith(QStringLiteral(" (monotonic "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" ms)"))) << text.toStdString();
    const Stamp s = read(text);
    ASSERT_TRUE(s.monotonic && s.mainAt && s.threadCpu) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("main at")), text.indexOf(QStringLiteral("thread cpu")));
    // Printed to the microsecond: each lies within what was read around it.
    EXPECT_GE(*s.monotonic, before - 0.001);
    EXPECT_LE(*s.monotonic, after + 0.001);
    EXPECT_LE(*s.mainAt, *s.monotonic + 0.001);
    EXPECT_GE(*s.threadCpu, cpuBefore - 0.001);
    EXPECT_LE(*s.threadCpu, cpuAfter + 0.001);
#ifdef Q_OS_LINUX
    ASSERT_TRUE(queuedBefore && queuedAfter && s.queued) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("thread cpu")), text.indexOf(QStringLiteral("queued")));
    EXPECT_GE(*s.queued, *queuedBefore - 0.001);
    EXPECT_LE(*s.queued, *queuedAfter + 0.001);
#endif
}

TEST(StartupMarksTest, TheCpuTimeBetweenTwoStampsHoldsTheWorkDoneBetweenThemAndNoMoreThanTheTimePassed) {
    const Stamp first = read(StartupMarks::stamp());
    const double worked = StartupMarks::threadCpuMs();
    burnCpu();
    const double workedAfter = StartupMarks::threadCpuMs();
    const Stamp second = read(StartupMarks::stamp());
    ASSERT_TRUE(first.threadCpu && second.threadCpu);
    EXPECT_GT(workedAfter, worked);
    EXPECT_GE(*second.threadCpu - *first.threadCpu, workedAfter - worked - 0.002);
    // CPU time of this thread alone: never ahead of the clock on the wall.
    EXPECT_LE(*second.threadCpu - *first.threadCpu, *second.monotonic - *first.monotonic + 0.002);
}
