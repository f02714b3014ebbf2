#include "core/utils/StackTrace.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <typeinfo>

#if RIDOVUVI_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace {

// The return addresses of one stack, innermost first.
struct Frames {
    std::array<void *, kMaxStackFrames> at{};
    int count = 0;
};

// The last throws of a thread, newest at `next - 1`. Plain storage: a throw
// (of bad_alloc too) must not allocate to record itself.
struct Thrown {
    const void *object = nullptr;
    Frames frames;
};
constexpr int kThrowsKept = 8;
thread_local std::array<Thrown, kThrowsKept> recentThrows;
thread_local int nextThrow = 0;

// `skip` frames of the caller's own are left out, and this function's. The
// stack starts where this function returns to, not at a fixed depth: under
// the address sanitizer backtrace() is its wrapper, one frame deeper.
[[gnu::noinline]] Frames takeFrames(int skip) {
    constexpr int kAbove = 4;
    void *all[kMaxStackFrames + kAbove + 4];
    const int taken = backtrace(all, std::min<int>(std::size(all), kMaxStackFrames + kAbove + skip + 1));
    const void *caller = __builtin_extract_return_addr(__builtin_return_address(0));
    int first = 1;
    for (int i = 0; i < kAbove && i < taken; ++i) {
        if (all[i] == caller) {
            first = i;
            break;
        }
    }
    Frames frames;
    for (int i = first + skip; i < taken && frames.count < kMaxStackFrames; ++i) frames.at[frames.count++] = all[i];
    return frames;
}

QString demangled(const char *name) {
    if (!name || !*name) return QString();
    int status = -1;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return QString::fromLocal8Bit(status == 0 && readable ? readable.get() : name);
}

#if RIDOVUVI_HAVE_LIBBACKTRACE

// The program's own symbol table and line tables, read on the first report.
// The state lives as long as the process: the library has no way to free it.
backtrace_state *symbolState() {
    static backtrace_state *const state = backtrace_create_state(
        nullptr, 1, [](void *, const char *, int) {}, nullptr);
    return state;
}

struct Found {
    QString function;
    QString place;
};

// Names the frame from the debug information (the outermost of the functions
// inlined at the address), else from the symbol tables.
Found lookUp(uintptr_t pc) {
    Found found;
    backtrace_state *state = symbolState();
    if (!state) return found;
    backtrace_pcinfo(
        state, pc,
        [](void *data, uintptr_t, const char *file, int line, const char *function) {
            auto *out = static_cast<Found *>(data);
            if (function) out->function = demangled(function);
            if (file && line > 0) out->place = QString::fromLocal8Bit(file) + QLatin1Char(':') + QString::number(line);
            return 0;
        },
        [](void *, const char *, int) {}, &found);
    if (found.function.isEmpty()) {
        backtrace_syminfo(
            state, pc,
            [](void *data, uintptr_t, const char *symbol, uintptr_t, uintptr_t) {
                if (symbol) static_cast<Found *>(data)->function = demangled(symbol);
            },
            [](void *, const char *, int) {}, &found);
    }
    return found;
}

#endif

// "#n function at file:line [address]", or the module and offset when the
// address has no name.
QString frameLine(int index, void *address) {
    const auto pc = reinterpret_cast<uintptr_t>(address);
    QString function, place;
#if RIDOVUVI_HAVE_LIBBACKTRACE
    // A return address: the call is the instruction before it.
    const Found found = lookUp(pc - 1);
    function = found.function;
    place = found.place;
#endif
    Dl_info info{};
    const bool known = dladdr(address, &info) != 0;
    if (function.isEmpty() && known && info.dli_sname) function = demangled(info.dli_sname);
    QString line = QStringLiteral("#%1 ").arg(index);
    if (!function.isEmpty()) {
        line += function;
        if (!place.isEmpty()) line += QStringLiteral(" at ") + place;
    } else if (known && info.dli_fname) {
        line += QString::fromLocal8Bit(info.dli_fname) + QStringLiteral("+0x") +
                QString::number(pc - reinterpret_cast<uintptr_t>(info.dli_fbase), 16);
    } else {
        line += QStringLiteral("??");
    }
    return line + QStringLiteral(" [0x%1]").arg(pc, 0, 16);
}

QString text(const Frames &frames) {
    QStringList lines;
    for (int i = 0; i < frames.count; ++i) lines << frameLine(i, frames.at[i]);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The link gives every throw of the program's own code to this function
// (-Wl,--wrap=__cxa_throw, core/CMakeLists.txt) before the runtime's.
extern "C" {
[[noreturn]] void __real___cxa_throw(void *object, std::type_info *type, void (*destroy)(void *));

[[noreturn]] void __wrap___cxa_throw(void *object, std::type_info *type, void (*destroy)(void *)) {
    Thrown &slot = recentThrows[nextThrow];
    nextThrow = (nextThrow + 1) % kThrowsKept;
    slot.object = object;
    slot.frames = takeFrames(1);
    __real___cxa_throw(object, type, destroy);
}
}

QString currentStackTrace() { return text(takeFrames(1)); }

QString thrownStackTrace(const std::exception_ptr &error) {
    if (!error) return QString();
    // The thrown object's own address, whichever base the catch sees.
    const void *object = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        object = dynamic_cast<const void *>(&e);
    } catch (...) {
        return QString();
    }
    for (int back = 1; back <= kThrowsKept; ++back) {
        const Thrown &slot = recentThrows[(nextThrow - back + kThrowsKept) % kThrowsKept];
        if (slot.object == object && slot.frames.count > 0) return text(slot.frames);
    }
    return QString();
}

QString stackTraceOf(const std::exception_ptr &error) {
    const QString thrown = thrownStackTrace(error);
    return thrown.isEmpty() ? text(takeFrames(1)) : thrown;
}
