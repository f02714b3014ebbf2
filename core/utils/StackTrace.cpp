#include "core/utils/StackTrace.h"

#include <QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

namespace {

// "module(_ZN3FooC1Ev+0x1f) [0x...]" with the mangled name replaced by its C++ form.
QString readableFrame(const char *symbol) {
    QString line = QString::fromLocal8Bit(symbol);
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype plus = line.indexOf(QLatin1Char('+'), open + 1);
    if (open < 0 || plus <= open + 1) return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = -1;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !name) return line;
    return line.left(open + 1) + QString::fromLocal8Bit(name.get()) + line.mid(plus);
}

} // namespace

QString currentStackTrace() {
    // One more than shown: the first frame is this function.
    void *frames[kMaxStackFrames + 1];
    const int count = backtrace(frames, kMaxStackFrames + 1);
    if (count <= 1) return QString();
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    for (int i = 1; i < count; ++i) {
        const QString frame =
            symbols ? readableFrame(symbols.get()[i]) : QStringLiteral("[0x%1]").arg(quintptr(frames[i]), 0, 16);
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(frame);
    }
    return lines.join(QLatin1Char('\n'));
}
