#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

// The text of an error attached to a log event.
struct LogError {
    QString text;
    LogError(const QString &t) : text(t) {}
    LogError(const char *t) : text(QString::fromUtf8(t)) {}
    LogError(const std::exception &e) : text(QString::fromUtf8(e.what())) {}
    LogError(const std::exception_ptr &e);
};

// The size over which debug.log is emptied at start, and rotated while running.
inline constexpr qint64 kMaxLogFileBytes = 20 * 1024 * 1024;

class LogOutput {
public:
    virtual ~LogOutput() = default;
    // One event's line, without the trailing line feed.
    virtual void output(const QString &line) = 0;
};

// Appends to a file shared by several processes: O_APPEND and one write() per
// event, so lines from different windows never mix.
class PosixAppendFile {
public:
    // The system's write(); tests put one in that fails part-way (a full disk).
    using SystemWrite = std::function<ssize_t(int fd, const void *data, size_t size)>;

    explicit PosixAppendFile(const QString &path, SystemWrite systemWrite = {}); // throws FileSystemError
    ~PosixAppendFile();
    PosixAppendFile(const PosixAppendFile &) = delete;
    PosixAppendFile &operator=(const PosixAppendFile &) = delete;

    // Writes bytes whole. A write cut short (a full disk) leaves a fragment
    // without its line feed: it is ended at once when the disk takes one
    // more byte, else before the next bytes, which then start a line of
    // their own.
    void write(const QByteArray &bytes); // throws FileSystemError
    const QString &path() const { return path_; }
    // Once the file we write is over limit bytes, the path gets a fresh file:
    // the full one becomes <path>.1 (replacing the one before), rotated by
    // whichever window of the program gets there first; the others move to
    // the fresh file on their next write. So each file stays within the limit
    // and one line.
    void rotateIfOver(qint64 limit);

private:
    QString path_;
    int fd_ = -1;
    SystemWrite write_;
    // The file ends in a fragment of a line that a failed write left.
    bool torn_ = false;
};

class SharedFileOutput : public LogOutput {
public:
    // rotateOver: the size at which the file is rotated while running.
    explicit SharedFileOutput(const QString &file, qint64 rotateOver = kMaxLogFileBytes,
                              PosixAppendFile::SystemWrite systemWrite = {});
    void output(const QString &line) override;

private:
    PosixAppendFile file_;
    QString tag_;
    qint64 rotateOver_;
};

class Logger {
public:
    enum class Level { Trace, Debug, Info, Warning, Error, Fatal };

    explicit Logger(std::vector<std::unique_ptr<LogOutput>> outputs, Level minimum = Level::Debug);

    void t(const QString &msg) { log(Level::Trace, msg, std::nullopt); }
    void d(const QString &msg) { log(Level::Debug, msg, std::nullopt); }
    void i(const QString &msg) { log(Level::Info, msg, std::nullopt); }
    void w(const QString &msg) { log(Level::Warning, msg, std::nullopt); }
    void e(const QString &msg) { log(Level::Error, msg, std::nullopt); }
    void d(const QString &msg, const LogError &err) { log(Level::Debug, msg, err.text); }
    void i(const QString &msg, const LogError &err) { log(Level::Info, msg, err.text); }
    void w(const QString &msg, const LogError &err) { log(Level::Warning, msg, err.text); }
    void e(const QString &msg, const LogError &err) { log(Level::Error, msg, err.text); }

    // Secrets in msg and error (redactSecrets) are hidden before any output sees them.
    void log(Level level, const QString &msg, const std::optional<QString> &error);

    // The registered logger, or one that drops everything when none is registered.
    static std::shared_ptr<Logger> fromLocator();

    static QString levelName(Level level);
    // "level=… msg=\"…\"[ error=\"…\"]", texts escaped as logfmt does.
    static QString formatEvent(Level level, const QString &msg, const std::optional<QString> &error);

private:
    std::vector<std::unique_ptr<LogOutput>> outputs_;
    Level minimum_;
};

// "[frontend]" padded with blanks to 15 characters.
QString logSourceTag();

// Creates folder, empties <folder>/debug.log when it is over 20 MiB, and gives its path.
QString prepareLogFile(const QString &folder);

// The window's logger: debug and up, one output appending to file, which is
// rotated to <file>.1 whenever it passes 20 MiB while the program runs: the
// two files together hold at most 40 MiB and two lines.
std::shared_ptr<Logger> makeFileLogger(const QString &file);
