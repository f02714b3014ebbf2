#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The sockets a process has open: the "socket:[<inode>]" links of its fd
// folder (<procRoot>/<pid>/fd), each handed to `each` as its inode, in the
// folder's order, until `each` answers false. Read with readdir and readlink
// alone: a folder listing that looks at each entry costs a stat per open file,
// and the callers read many processes' folders, or one at every new
// connection. False when the folder cannot be read (another user's process,
// or one that has ended).
bool forEachOpenSocket(const QString &procRoot, qint64 pid, const std::function<bool(quint64 inode)> &each);
