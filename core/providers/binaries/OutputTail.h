#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>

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
