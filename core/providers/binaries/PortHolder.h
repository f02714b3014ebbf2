#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Who listens on a loopback port, as far as this user may read it: the kernel's
// TCP tables name the owner's uid and the socket, and the process holding the
// socket can be found among our own processes only.
struct PortHolder {
    uint uid = 0;
    bool otherUser = false;
    // Of a process of ours: its pid and program name.
    qint64 pid = 0;
    QString program;

    // "python3 (pid 4242)", "a process of another user (uid 1001)", or
    // "a process of this user" when the process cannot be told.
    QString describe() const;

    // The listener on 127.0.0.1 (or any address) at port; nothing when none is listed.
    // likelyPid, when given, is the process looked at first (the one a pid file
    // names): every other process's open files are read only when it does not
    // hold the socket.
    static std::optional<PortHolder> find(quint16 port, qint64 likelyPid = 0);
    // Tests read prepared TCP tables and a prepared /proc.
    static std::optional<PortHolder> find(quint16 port, const QStringList &tables, const QString &procRoot,
                                          qint64 likelyPid = 0);

    // Whether process pid (or one it started) holds a listener on 127.0.0.1
    // (or any address) at port. Reads only that process's view of the TCP
    // tables and its own open files, not every process on the machine.
    static bool holds(quint16 port, qint64 pid, const QString &procRoot = QStringLiteral("/proc"));
};
