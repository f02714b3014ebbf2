#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The newest lines of a growing log file, read incrementally: the start (and
// a replaced or truncated file) reads backwards from the end only as far as
// kMaxLines lines need; each poll reads only what was appended since. Lines
// are decoded leniently (a bad byte becomes U+FFFD), empty lines and spam
// are dropped, the rest trimmed. A line still being written is shown and
// replaced by its whole form once its end arrives, so no line is cut in two.
class LogFileTail {
public:
    static constexpr int kMaxLines = 1000;
    static constexpr qint64 kChunkBytes = 8192;
    // A poll that finds more than this appended reads only the tail, as the start does.
    static constexpr qint64 kMaxReadBytes = 1024 * 1024;
    // A "line" without an end longer than this is shown as it is.
    static constexpr qint64 kMaxLineBytes = 64 * 1024;

    // What a poll did to the lines.
    struct Change {
        bool reloaded = false;  // everything was replaced
        int removedFromTop = 0; // oldest lines dropped for the cap
        int removedFromEnd = 0; // the unfinished line, now read whole
        int added = 0;          // lines appended at the end
        bool any() const { return reloaded || removedFromTop || removedFromEnd || added; }
    };

    explicit LogFileTail(QString path);

    const QString &path() const { return path_; }
    // A regular file is there.
    bool exists() const;
    // Reads the newest lines of the file.
    Change load();
    // Reads what was appended; reloads a truncated or replaced file.
    Change poll();

    const QStringList &lines() const { return lines_; }
    qint64 position() const { return position_; }

private:
    struct Identity {
        quint64 device = 0, inode = 0;
        qint64 size = -1;
    };
    Identity identity() const;
    QByteArray read(qint64 from, qint64 to) const;
    // Appends the complete lines of bytes (after the unfinished one) and
    // shows what is left as the unfinished line.
    Change append(QByteArray bytes, bool fromStart);

    QString path_;
    QStringList lines_;
    qint64 position_ = 0;
    Identity loaded_;
    QByteArray unfinished_;
    bool unfinishedShown_ = false;
};
