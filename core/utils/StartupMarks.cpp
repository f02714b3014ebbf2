/*
 * Reads the monotonic clock, the thread's CPU clock and the kernel's scheduler counters, and joins
 * them into one log suffix. The start of main is kept in a plain global without a lock, so
 * mainEntered has to run before another thread calls stamp.
 */
#include "core/utils/StartupMarks.h"

#include <cstdio>
#include <ctime>

namespace StartupMarks {
namespace {
double g_mainMs = 0;
}

double monotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

std::optional<double> threadQueuedMs() {
    // "<ns on a CPU> <ns queued> <time slices>"
    FILE *f = std::fopen("/proc/thread-self/schedstat", "re");
    if (!f) return std::nullopt;
    unsigned long long running = 0, queued = 0;
    const int read = std::fscanf(f, "%llu %llu", &running, &queued);
    std::fclose(f);
    if (read != 2) return std::nullopt;
    // The kernel counts in nanoseconds: 2,500,000 queued gives 2.5 ms.
    return double(queued) / 1e6;
}

void mainEntered() {
    // Zero stands for "not recorded yet", so a repeated call keeps the first time.
    if (g_mainMs == 0) g_mainMs = monotonicMs();
}

QString stamp() {
    QString out = QStringLiteral(" (monotonic %1 ms").arg(monotonicMs(), 0, 'f', 3);
    if (g_mainMs > 0) out += QStringLiteral(", main at %1 ms").arg(g_mainMs, 0, 'f', 3);
    out += QStringLiteral(", thread cpu %1 ms").arg(threadCpuMs(), 0, 'f', 3);
    if (const auto queued = threadQueuedMs()) out += QStringLiteral(", queued %1 ms").arg(*queued, 0, 'f', 3);
    return out + QLatin1Char(')');
}

} // namespace StartupMarks
