#pragma once

#include <QString>

inline constexpr int kMaxStackFrames = 48;

// The calling thread's stack as text, one frame a line ("#0 module(function+0x1f)
// [0x55d0c1a2]", C++ names demangled), innermost first, starting at the caller
// of this function; at most kMaxStackFrames lines. Our exceptions carry no
// stack of their own, so a report that wants one takes it where the failure is
// caught. Empty when the system gives none.
QString currentStackTrace();
