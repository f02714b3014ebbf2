/*
 * Reads processes from /proc and signals one only after checking that its pid still belongs to the
 * recorded process. A read gathers start time, executable and arguments, which are condensed into
 * an identity; later checks read /proc afresh and compare against that identity. Nothing is kept
 * between calls, so an answer is a snapshot that may be outdated once it returns. Signalling
 * narrows that gap by holding a pidfd across the check.
 */
#include "core/providers/binaries/ProcessTable.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Makes a single read of at most 4096 bytes, so a longer command line arrives cut off. err means
// something only when the result is false.
bool readSmallFile(const QString &path, QByteArray &out, int &err) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // Saved before close, which may overwrite errno.
    err = errno;
    ::close(fd);
    if (n < 0) return false;
    out = QByteArray(buf, qsizetype(n));
    return true;
}

// Fails with ENOSYS when the build lacks the call number, just as a kernel without the call does,
// so callers handle both alike.
int pidfdOpen(qint64 pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

int pidfdSendSignal(int fd, int sig) {
#ifdef SYS_pidfd_send_signal
    return int(::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString executableOf(qint64 pid) {
    const QByteArray link = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
    char target[4096];
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    // readlink cuts a long target silently, so a completely filled buffer counts as unknown rather
    // than as a path.
    if (n <= 0 || size_t(n) >= sizeof target) return QString();
    QString path = QFile::decodeName(QByteArray(target, qsizetype(n)));
    // The program file was replaced (an update) while the process runs it.
    const QLatin1String deleted(" (deleted)");
    if (path.endsWith(deleted)) path.chop(deleted.size());
    return path;
}
QStringList argumentsOf(qint64 pid) {
    QByteArray cmdline;
    int err = 0;
    if (!readSmallFile(QStringLiteral("/proc/%1/cmdline").arg(pid), cmdline, err)) return {};
    // Each argument ends in a NUL; without dropping the last one, the split would add an empty
    // argument at the end.
    if (cmdline.endsWith('\0')) cmdline.chop(1);
    QStringList out;
    if (cmdline.isEmpty()) return out;
    for (const QByteArray &arg : cmdline.split('\0')) out << QFile::decodeName(arg);
    return out;
}

// The path as /proc shows a program: links resolved.
QString resolved(const QString &path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a file that does not exist; the path as given is then the
    // best there is.
    return canonical.isEmpty() ? path : canonical;
}
} // namespace

namespace ProcessTable {

// Takes absolute paths only, since a relative one would be looked up from our working directory,
// not the other process's. The result has its links resolved so that it compares with what /proc
// reports.
std::optional<QString> interpreterOf(const QString &file) {
    if (!file.startsWith(QLatin1Char('/')) || !QFileInfo(file).isFile()) return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray head = f.read(256);
    if (!head.startsWith("#!")) return std::nullopt;
    // For "#!/bin/sh -e" the newline is at 12, so 10 characters are taken from position 2 and the
    // program is "/bin/sh". Without a newline in the first 256 bytes, -1 takes all the rest.
    const QByteArray line = head.mid(2, head.indexOf('\n') < 0 ? -1 : head.indexOf('\n') - 2).trimmed();
    const QByteArray program = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).trimmed();
    if (program.isEmpty()) return std::nullopt;
    return resolved(QFile::decodeName(program));
}

QString scriptOf(const ProcessInfo &info) {
    // Argument 0 is the name the program was called by, so the search starts at 1.
    for (qsizetype i = 1; i < info.arguments.size(); ++i) {
        const QString &arg = info.arguments[i];
        if (interpreterOf(arg)) return resolved(arg);
    }
    return QString();
}

bool runsScript(const ProcessInfo &info, const QString &script) {
    if (script.isEmpty()) return false;
    for (qsizetype i = 1; i < info.arguments.size(); ++i) {
        const QString &arg = info.arguments[i];
        // The plain comparison comes first so that a script since deleted, which no longer
        // resolves, can still match.
        if (arg.startsWith(QLatin1Char('/')) && (arg == script || resolved(arg) == script)) return true;
    }
    return false;
}

// True while the process is still the interpreter of the launched file or of a script among its
// arguments. Once a script has exec'd a different program, the executable no longer matches and
// this turns false.
bool isLaunching(const ProcessInfo &info, const QString &launched) {
    if (info.executable.isEmpty()) return false;
    if (interpreterOf(launched) == info.executable) return true;
    for (qsizetype i = 1; i < info.arguments.size(); ++i) {
        if (interpreterOf(info.arguments[i]) == info.executable) return true;
    }
    return false;
}

// info is written only when the result is Found. Even then the executable or arguments may be
// empty, as failures to read them are not reported.
Lookup read(qint64 pid, ProcessInfo &info, QString *error) {
    if (pid <= 0 || pid > kMaxPid) return Lookup::Missing;
    QByteArray stat;
    int err = 0;
    if (!readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid), stat, err)) {
        if (err == ENOENT || err == ESRCH) {
            // No such pid, or no /proc at all.
            if (QFile::exists(QStringLiteral("/proc/self/stat"))) return Lookup::Missing;
            if (error) *error = QStringLiteral("the process table (/proc) is not available");
            return Lookup::Unreadable;
        }
        if (error) *error = errnoText(err);
        return Lookup::Unreadable;
    }
    // "pid (name) state ppid … starttime(22nd field) …"; the name may hold
    // blanks and parentheses, so the fields after it are found from the last ")".
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open) {
        if (error) *error = QStringLiteral("unexpected /proc/%1/stat").arg(pid);
        return Lookup::Unreadable;
    }
    // Skips ") " after the name: "7 (a) b) S 1" gives the name "a) b" and a rest that starts with
    // "S".
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    // rest[0] is field 3 (state); field 22 is rest[19].
    if (rest.size() < 20) {
        if (error) *error = QStringLiteral("unexpected /proc/%1/stat").arg(pid);
        return Lookup::Unreadable;
    }
    info.pid = pid;
    info.name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    info.state = rest[0].isEmpty() ? QChar() : QChar::fromLatin1(rest[0].at(0));
    info.startTime = rest[19].toULongLong();
    info.executable = executableOf(pid);
    info.arguments = argumentsOf(pid);
    return Lookup::Found;
}

// The start time tells a reused pid from the old process, and the executable shows whether it has
// exec'd something else. A zombie counts as gone, and an identity without an executable matches
// nothing. False is also the answer when /proc cannot be read, so it does not prove that the
// process ended.
bool isSame(const ProcessIdentity &identity) {
    ProcessInfo info;
    if (read(identity.pid, info) != Lookup::Found) return false;
    return !info.isZombie() && info.startTime == identity.startTime && !identity.executable.isEmpty() &&
           info.executable == identity.executable && (identity.script.isEmpty() || runsScript(info, identity.script));
}

ProcessIdentity identityOf(const ProcessInfo &info) {
    ProcessIdentity id;
    id.pid = info.pid;
    id.startTime = info.startTime;
    id.executable = info.executable;
    // A program that is itself the script names no other one.
    const QString script = scriptOf(info);
    if (script != info.executable) id.script = script;
    return id;
}

SignalResult signal(const ProcessIdentity &identity, int sig, QString *error) {
    // kill() takes zero and negative pids as process groups, so they must not get that far.
    if (identity.pid <= 0) return SignalResult::NotOurs;
    // Open the handle first and check after: if the pid changed hands in
    // between, the check sees the newcomer and refuses.
    const int fd = pidfdOpen(identity.pid);
    // Only ESRCH settles the matter here; after other failures, such as ENOSYS, the plain kill
    // below is used.
    if (fd < 0 && errno == ESRCH) return SignalResult::NotOurs;
    const bool pidfdUsable = fd >= 0;
    if (!isSame(identity)) {
        if (pidfdUsable) ::close(fd);
        return SignalResult::NotOurs;
    }
    int rc;
    if (pidfdUsable) {
        rc = pidfdSendSignal(fd, sig);
        const int err = errno;
        ::close(fd);
        errno = err;
    } else {
        // Kernels without pidfds: the check above is as close as we can get.
        rc = ::kill(pid_t(identity.pid), sig);
    }
    if (rc == 0) return SignalResult::Sent;
    // The process may still end between the check and the signal, which is no failure.
    if (errno == ESRCH) return SignalResult::NotOurs;
    if (error) *error = errnoText(errno);
    return SignalResult::Failed;
}

// The descriptor becomes readable when the process ends, and the caller has to close it. No
// identity is checked here: the handle refers to whichever process has the pid at the time of the
// call.
int exitHandle(qint64 pid) {
    if (pid <= 0) return -1;
    const int fd = pidfdOpen(pid);
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}

} // namespace ProcessTable
