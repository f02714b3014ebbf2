#pragma once

#include <qcoro/qcorotask.h>

// Whether something accepts TCP connections on 127.0.0.1:port, within 500 ms.
// The connection is closed at once; refusal, timeout and other socket errors
// answer false.
QCoro::Task<bool> tcpUpCheck(int port);

inline constexpr int kTcpUpCheckTimeoutMs = 500;

// Who answers on 127.0.0.1:port: nobody, a process of this user (the owner
// check the transports make before they send the token), or another user's.
enum class PortAnswer { Silent, Ours, Foreign };
QCoro::Task<PortAnswer> daemonOnPort(int port);
