#pragma once

#include "core/rpcs/ConnectCall.h"

#include <QString>
#include <functional>

// A Connect interceptor that gives every unary call a time limit: when no
// whole answer arrived within limitMs(path) on the installed clock, the
// exchange is cancelled and the call fails with deadline_exceeded naming the
// method. Streams pass through untouched (their supervisor watches them).
// Put it first, so that its limit covers the token read and a retry.
ConnectInterceptor callTimeLimit(std::function<int(const QString &path)> limitMs);
