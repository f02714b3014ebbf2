#include "core/utils/StartupMarks.h"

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

void mainEntered() {
    if (g_mainMs == 0) g_mainMs = monotonicMs();
}

QString stamp() {
    QString out = QStringLiteral(" (monotonic %1 ms").arg(monotonicMs(), 0, 'f', 3);
    if (g_mainMs > 0) out += QStringLiteral(", main at %1 ms").arg(g_mainMs, 0, 'f', 3);
    return out + QLatin1Char(')');
}

} // namespace StartupMarks
