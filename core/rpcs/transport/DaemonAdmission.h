#pragma once

#include "core/rpcs/transport/TransportError.h"

#include <QString>
#include <QUrl>
#include <exception>
#include <optional>
#include <vector>

// Which listener on the daemon's loopback port may be sent our calls. Once the
// program guards its port, the clients send nothing there (not a connection's
// first byte, let alone the token) unless supervision has admitted a process
// as our daemon, and each connection goes on only when every listener that
// could have taken it is held by that process (or one it started): a web
// server or another tool that holds the port while our daemon is still on its
// way up, or in the moment after it ended, hears nothing from us.
class DaemonAdmission {
public:
    // From now on calls to this port go out only to an admitted process (none yet).
    static void guard(quint16 port);
    // Supervision's verdict: the process that is our daemon on the port, 0 for
    // none. Nothing for a port not guarded.
    static void admit(quint16 port, qint64 pid);
    // The admitted process of a guarded port, 0 for none or a port not guarded.
    static qint64 admitted(quint16 port);
    // Why a request to url must not go out, or nothing when it may be tried
    // (the connection is then checked by listenerRefusal).
    static std::optional<TransportError> refusal(const QUrl &url);
    // At a new connection to a loopback port: nothing when the port is not
    // guarded or every listener (by socket inode) that could have accepted
    // the connection is held by the admitted process or a descendant of it.
    static std::optional<TransportError> listenerRefusal(quint16 port, const std::vector<quint64> &listenerInodes);
    // Whether a failure is such a refusal (told by its kind): nothing went
    // out, and a provider that meets it waits quietly for supervision, which
    // says what holds the port.
    static bool isRefusal(const std::exception_ptr &error);
    // Forgets every guard (a program's start in the same process).
    static void reset();

    // Whether every socket inode is open in pid or one of its descendants
    // (false for an empty list). procRoot: a prepared /proc for tests.
    static bool heldBy(qint64 pid, const std::vector<quint64> &inodes,
                       const QString &procRoot = QStringLiteral("/proc"));
};
