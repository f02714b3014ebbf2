#pragma once

#include <QString>
#include <QUrl>
#include <exception>
#include <optional>

// Which listener on the daemon's loopback port may be sent our calls. Once the
// program guards its port, the clients send nothing there (not a connection's
// first byte, let alone the token) until supervision has accepted the listener
// as our daemon, and again nothing from the moment it no longer does: a web
// server or another tool holding the port hears nothing from us.
class DaemonAdmission {
public:
    // From now on calls to this port go out only while admitted (not yet).
    static void guard(quint16 port);
    // Supervision's verdict on the port's listener; nothing for a port not guarded.
    static void setAdmitted(quint16 port, bool admitted);
    // Why a request to url must not go out, or nothing when it may.
    static std::optional<QString> refusal(const QUrl &url);
    // Whether a failure is such a refusal: nothing went out, and a provider
    // that meets it waits quietly for supervision, which says what holds the port.
    static bool isRefusal(const std::exception_ptr &error);
    // Forgets every guard (a program's start in the same process).
    static void reset();
};
