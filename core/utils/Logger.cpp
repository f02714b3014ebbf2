/*
 * Turns log events into single redacted lines and appends them to a file that several processes
 * may share. Logger::log filters, redacts and formats, then hands the line to its outputs;
 * SharedFileOutput adds the source tag and line feed; PosixAppendFile writes the bytes and
 * afterwards may move on to a new file. Sharing is why the file is opened in append mode and why
 * rotation takes a lock.
 */
#include "core/utils/Logger.h"

#include "core/utils/Errors.h"
#include "core/utils/SecretRedaction.h"
#include "core/utils/ServiceLocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

LogError::LogError(const std::exception_ptr &e) {
    try {
        // Rethrowing is how the exception behind the pointer can be inspected; a null pointer
        // leaves text as it was.
        if (e) std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        text = QString::fromUtf8(ex.what());
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
}

PosixAppendFile::PosixAppendFile(const QString &path, SystemWrite systemWrite)
    : path_(path), write_(systemWrite ? std::move(systemWrite) : SystemWrite(::write)) {
    // O_APPEND puts each write at the current end, even after another process has added lines, and
    // O_CLOEXEC keeps the descriptor out of programs started by exec.
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw FileSystemError("Cannot open the file for append: " + path.toStdString() + ": " + std::strerror(errno),
                              path);
    }
}

PosixAppendFile::~PosixAppendFile() {
    if (fd_ >= 0) ::close(fd_);
}

void PosixAppendFile::write(const QByteArray &bytes) {
    if (bytes.isEmpty()) return;
    // An earlier failure left half a line at the end, so a line feed goes first and keeps this
    // text from joining it.
    const QByteArray out = torn_ ? QByteArray(1, '\n') + bytes : bytes;
    qsizetype done = 0;
    while (done < out.size()) {
        // The system may take only part: if 60 of 100 bytes are accepted, the next round offers
        // the remaining 40.
        ssize_t n = write_(fd_, out.constData() + done, size_t(out.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved now, since the write of the line feed below can overwrite errno.
            const int error = errno;
            if (done > 0) {
                torn_ = true;
                // Ended now if the disk still takes a byte: a line read in
                // the meantime is then whole, if cut.
                ssize_t ended = -1;
                do ended = write_(fd_, "\n", 1);
                while (ended < 0 && errno == EINTR);
                if (ended == 1) torn_ = false;
            }
            throw FileSystemError("Cannot write to the file: " + path_.toStdString() + ": " + std::strerror(error),
                                  path_);
        }
        done += n;
    }
    torn_ = false;
}

void PosixAppendFile::rotateIfOver(qint64 limit) {
    struct stat ours {};
    // Measured through the descriptor, so lines from other processes count and a renamed file is
    // still recognised as ours.
    if (::fstat(fd_, &ours) != 0 || ours.st_size <= limit) return;
    // Our file's lock: a second window that found it full too waits here,
    // then sees that the path names another file already.
    if (::flock(fd_, LOCK_EX) != 0) return;
    const QByteArray path = QFile::encodeName(path_);
    struct stat atPath {};
    // Device and inode together identify a file. If they differ, another process has already
    // rotated, and renaming again would push its new file over the full one kept as ".1".
    const bool stillOurs =
        ::stat(path.constData(), &atPath) == 0 && atPath.st_dev == ours.st_dev && atPath.st_ino == ours.st_ino;
    if (stillOurs) ::rename(path.constData(), (path + ".1").constData());
    // Creates the new file after our own rename, or joins the one another process has already
    // made.
    const int fresh = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ::flock(fd_, LOCK_UN);
    if (fresh < 0) return; // writes go on into the full file
    ::close(fd_);
    fd_ = fresh;
    torn_ = false;
}

SharedFileOutput::SharedFileOutput(const QString &file, qint64 rotateOver, PosixAppendFile::SystemWrite systemWrite)
    : file_(file, std::move(systemWrite)), tag_(logSourceTag()), rotateOver_(rotateOver) {}

void SharedFileOutput::output(const QString &line) {
    try {
        // Tag, text and line feed go out in one buffer, so a line is normally a single append.
        file_.write((tag_ + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
        // Checked after writing, so the file can pass the limit by the last line before it is
        // rotated.
        file_.rotateIfOver(rotateOver_);
    } catch (const std::exception &e) {
        // The failure ends here, so a full disk does not make the code that logs fail.
        std::fprintf(stderr, "could not write to the log file: %s\n", e.what());
    }
}

Logger::Logger(std::vector<std::unique_ptr<LogOutput>> outputs, Level minimum)
    : outputs_(std::move(outputs)), minimum_(minimum) {}

void Logger::log(Level level, const QString &msg, const std::optional<QString> &error) {
    // Returns before redaction and formatting, so dropped events cost little.
    if (level < minimum_ || outputs_.empty()) return;
    // Whatever a caller passes (a daemon's output, an error text), no secret
    // reaches the shared file.
    const QString line =
        formatEvent(level, redactSecrets(msg), error ? std::optional(redactSecrets(*error)) : std::nullopt);
    for (auto &o : outputs_) o->output(line);
}

std::shared_ptr<Logger> Logger::fromLocator() {
    if (auto l = locator().maybeGet<Logger>()) return l;
    // With no outputs log returns at once, so callers can use the result without a null check. The
    // one instance is shared by later calls.
    static auto silent = std::make_shared<Logger>(std::vector<std::unique_ptr<LogOutput>>{});
    return silent;
}

QString Logger::levelName(Level level) {
    switch (level) {
    case Level::Trace: return QStringLiteral("trace");
    case Level::Debug: return QStringLiteral("debug");
    case Level::Info: return QStringLiteral("info");
    case Level::Warning: return QStringLiteral("warning");
    case Level::Error: return QStringLiteral("error");
    case Level::Fatal: return QStringLiteral("fatal");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

namespace {
// Quotes as logfmt does, so a text can never end the field or start a new line.
QString quoted(const QString &text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : text) {
        switch (c.unicode()) {
        // Quotes and backslashes inside the text are escaped, so the first bare quote is the
        // closing one: a"b becomes "a\"b".
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}
} // namespace

QString Logger::formatEvent(Level level, const QString &msg, const std::optional<QString> &error) {
    QString line = QStringLiteral("level=") + levelName(level) + QStringLiteral(" msg=") + quoted(msg);
    if (error) line += QStringLiteral(" error=") + quoted(*error);
    return line;
}

// The tag has 10 characters and gets 5 blanks to fill 15; output adds one more before the line.
QString logSourceTag() { return QStringLiteral("[frontend]").leftJustified(15, QLatin1Char(' ')); }

QString prepareLogFile(const QString &folder) {
    // Opening with O_CREAT makes the file but not its folder, so the folder has to exist first.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("debug.log"));
    QFileInfo info(path);
    if (info.exists() && info.size() > kMaxLogFileBytes) {
        QFile f(path);
        // Emptied in place rather than replaced, so a process that already has the file open for
        // append goes on writing to the same file.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
    }
    return path;
}

std::shared_ptr<Logger> makeFileLogger(const QString &file) {
    std::vector<std::unique_ptr<LogOutput>> outs;
    outs.push_back(std::make_unique<SharedFileOutput>(file));
    return std::make_shared<Logger>(std::move(outs));
}
