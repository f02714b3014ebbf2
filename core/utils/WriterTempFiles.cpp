/*
 * Names temporary files after the process that writes them, and clears out leftovers beside the
 * target file. A leftover goes when its writer's process no longer exists or when it is older than
 * kStaleMs.
 */
#include "core/utils/WriterTempFiles.h"

#include "core/utils/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string nativePath(const QString &path) { return QFile::encodeName(path).toStdString(); }

bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool processIsGone(qint64 pid) {
    // Signal 0 only tests whether the process exists. EPERM means it does, under another user, so
    // ESRCH alone counts as gone. Zero and negative numbers would address process groups.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
} // namespace

namespace WriterTempFiles {

QString pathFor(const QString &file) {
    return file + QLatin1Char('.') + QString::number(::getpid()) + QStringLiteral(".tmp");
}

void removeStale(const QString &file, int legacySuffixLength) {
    removeStale(file, legacySuffixLength, Clock::instance().nowMs());
}

void removeStale(const QString &file, int legacySuffixLength, qint64 nowMs) {
    const QFileInfo target(file);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QString suffix = QStringLiteral(".tmp");
    const qint64 oldestMs = nowMs - kStaleMs;
    const QStringList names =
        target.dir().entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const QString rest = name.mid(prefix.size());
        bool writerGone = false;
        if (rest.endsWith(suffix)) {
            // For "a.json.412.tmp" beside "a.json", rest is "412.tmp" and middle is "412".
            const QString middle = rest.chopped(suffix.size());
            bool isNumber = false;
            const qint64 pid = middle.toLongLong(&isNumber, 10);
            // toLongLong also takes a sign, as in "+412", which pathFor never writes; the first
            // character must be a digit.
            if (!isNumber || middle.isEmpty() || !middle.front().isDigit()) continue;
            writerGone = processIsGone(pid);
        } else if (legacySuffixLength <= 0 || rest.size() != legacySuffixLength ||
                   !std::all_of(rest.begin(), rest.end(), isAsciiAlnum)) {
            // Legacy names carry no process number, so those that pass are removed by age alone.
            continue;
        }
        const std::string native = nativePath(target.dir().filePath(name));
        struct stat st;
        // lstat does not follow links, so a symbolic link is skipped whatever it points to.
        if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
        // Age also removes a file whose process number now belongs to another running process.
        if (writerGone || modifiedMs < oldestMs) ::unlink(native.c_str());
    }
}

} // namespace WriterTempFiles
