#pragma once

#include <QString>
#include <exception>

inline constexpr int kMaxStackFrames = 48;

// The calling thread's stack as text, one frame a line ("#0 Foo::bar(int) at
// core/utils/Foo.cpp:42 [0x55d0c1a2]", C++ names demangled, the program's own
// static and anonymous-namespace functions included), innermost first,
// starting at the caller of this function; at most kMaxStackFrames lines.
// Empty when the system gives none.
QString currentStackTrace();

// The stack where `error` was thrown, in the same form: taken by the throw of
// our own code (every throw the program's sources compile), so a report made
// where the error is caught, even after it crossed a coroutine's co_await,
// shows the code that failed instead of the event loop that resumed it. Empty
// for an error thrown elsewhere (a library's own throw, an error that is no
// std::exception) or one thrown so long ago that newer throws of its thread
// took its place.
QString thrownStackTrace(const std::exception_ptr &error);

// Where the error was thrown when that is known, else where it is caught: the
// caller's stack.
QString stackTraceOf(const std::exception_ptr &error);
