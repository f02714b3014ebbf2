#pragma once

#include <qcoro/qcorotask.h>

// Whether something accepts TCP connections on 127.0.0.1:port, within 500 ms.
// The connection is closed at once; refusal, timeout and other socket errors
// answer false.
QCoro::Task<bool> tcpUpCheck(int port);

inline constexpr int kTcpUpCheckTimeoutMs = 500;
