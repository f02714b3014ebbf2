#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringDecoder>

class QFileSystemWatcher;
class Timer;

// Follows a file that a daemon appends its output to. The daemon writes into
// the file, not into a pipe of ours, so it keeps running (and writing) after
// our process has exited; we read what it added since the last look.
class OutputTail {
public:
    // A file left beyond this is emptied (the daemon, appending, goes on at its start).
    static constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;
    // A line longer than this is handed on in parts.
    static constexpr qsizetype kMaxHeldChars = 4 * 1024 * 1024;

    explicit OutputTail(QString path);
    OutputTail(const OutputTail &) = delete;
    OutputTail &operator=(const OutputTail &) = delete;

    const QString &path() const { return path_; }

    // Creates or empties the file (and its folder) and reads it from its
    // start. Throws FileSystemError.
    void reset();
    // The text added since the last call, decoded leniently (bytes that are
    // not UTF-8 become U+FFFD), up to its last line break: a line is handed
    // on whole, so a secret in it can be recognised. flush hands on the rest
    // too (the daemon has exited). Empty when nothing whole was added.
    QString read(bool flush = false);

    // Empties path when it is larger than kMaxFileBytes; true when it did.
    static bool trimIfOversized(const QString &path);

private:
    QString path_;
    QFile file_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString held_;
};

// Keeps every daemon output file in a folder (<name>.stdout.log,
// <name>.stderr.log) bounded, whoever writes it: a daemon whose output a tail
// follows, one adopted from an earlier run, or one that runs on from an
// earlier run without either (it still appends to the file it was given, and
// nobody reads it). A file past kMaxBytes is emptied as soon as it changes;
// the daemon, appending, goes on at its start. The bound lies above the
// tail's own (it empties its file once it has read it), so a followed file
// loses no line to it.
class OutputBound : public QObject {
public:
    static constexpr qint64 kMaxBytes = 2 * OutputTail::kMaxFileBytes;
    // While the folder cannot be watched (not there yet, or no watches left): a look this often.
    static constexpr int kLookMs = 5000;

    explicit OutputBound(QString folder, QObject *parent = nullptr);

    const QString &folder() const { return folder_; }
    // Watches the output files there now and empties those past the bound.
    void look();

private:
    QString folder_;
    QFileSystemWatcher *watcher_;
    Timer *timer_;
};
