#pragma once

#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// Whether something accepts TCP connections on 127.0.0.1:port, within 500 ms.
// The connection is closed at once; refusal, timeout and other socket errors
// answer false.
QCoro::Task<bool> tcpUpCheck(int port);

inline constexpr int kTcpUpCheckTimeoutMs = 500;

// Who answers on 127.0.0.1:port: nobody; our daemon (a process of this user
// that answered one call made with our token); another program of this user
// that does not answer as the daemon; or another user's process, which is
// never sent the token.
enum class PortAnswer { Silent, Ours, Taken, Foreign };

// Something other than our daemon holds the port: nothing of ours can start there.
inline bool isPortConflict(PortAnswer answer) { return answer == PortAnswer::Taken || answer == PortAnswer::Foreign; }

// answersAsDaemon is asked only once the listener is known to be of this user.
using DaemonCall = std::function<QCoro::Task<bool>()>;
QCoro::Task<PortAnswer> daemonOnPort(int port, DaemonCall answersAsDaemon);

// Whether this user's process listening on 127.0.0.1:port runs the program of
// that file name (its executable, or the script an interpreter runs).
bool listenerRuns(int port, const QString &program);
// The same, giving that process's pid; likelyPid (a pid file's) is looked at first.
std::optional<qint64> listenerRunning(int port, const QString &program, qint64 likelyPid = 0);

// One authenticated call (ListBinaries) to the orchestrator on 127.0.0.1:port,
// within limitMs: true when it answered. It is supervision's own look, so it
// goes out whether or not the port's listener has been admitted.
QCoro::Task<bool> orchestratorAnswers(int port, int limitMs = 3'000);
