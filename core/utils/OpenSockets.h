#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The sockets a process has open: the "socket:[<inode>]" links of its fd
// folder (<procRoot>/<pid>/fd), each handed to `each` as its inode, in the
// folder's order, until `each` answers false. Read with readdir and readlink
// alone: a folder listing that looks at each entry costs a stat per open file,
// and the callers read many processes' folders, or one at every new
// connection. False when the folder cannot be read (another user's process,
// or one that has ended).
bool forEachOpenSocket(const QString &procRoot, qint64 pid, const std::function<bool(quint64 inode)> &each);
// The same, with the name of the file (its number in the folder) beside each
// inode, so that a caller can look at that one link again later.
bool forEachOpenSocketFile(const QString &procRoot, qint64 pid,
                           const std::function<bool(quint64 inode, const QByteArray &file)> &each);
// The socket one open file of pid is now: one readlink. None when the file
// is closed, is no socket or the process has ended.
std::optional<quint64> openSocketAt(const QString &procRoot, qint64 pid, const QByteArray &file);
// How many fd folders were listed so far, by any thread: lets a test see
// that a poll looked at one link instead of the whole folder.
quint64 openFileFolderListings();
