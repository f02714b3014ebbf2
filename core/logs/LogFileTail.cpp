/*
 * Keeps the newest lines of a log file as rows. load() starts afresh from the tail and poll()
 * continues from position_, and both hand raw bytes to append(), which alone adds rows.
 * unfinished_ carries the bytes after the last line break from one call to the next.
 */
#include "core/logs/LogFileTail.h"

#include "core/providers/binaries/ProcessOutputRules.h"

#include <QFile>
#include <sys/stat.h>

LogFileTail::LogFileTail(QString path) : path_(std::move(path)) {}

LogFileTail::Identity LogFileTail::identity() const {
    struct stat st {};
    // Only a regular file: a FIFO would block the reader, a device never ends.
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size)};
}

bool LogFileTail::exists() const { return identity().size >= 0; }

QByteArray LogFileTail::read(qint64 from, qint64 to) const {
    QFile file(path_);
    if (to <= from || !file.open(QIODevice::ReadOnly) || !file.seek(from)) return {};
    return file.read(to - from);
}

LogFileTail::Change LogFileTail::load() {
    Change change;
    change.reloaded = true;
    lines_.clear();
    unfinished_.clear();
    unfinishedShown_ = false;
    const Identity now = identity();
    loaded_ = now;
    // Fixed before reading, so bytes written meanwhile are left to the next poll.
    position_ = qMax<qint64>(now.size, 0);
    if (now.size <= 0) return change;
    // Backwards in chunks until enough lines (or bytes) are in hand.
    QByteArray tail;
    qint64 start = now.size;
    // One break more than kMaxLines is needed, because the piece before the first is cut off
    // below: 1001 breaks leave 1000 whole lines.
    while (start > 0 && tail.count('\n') <= kMaxLines && tail.size() < kMaxReadBytes) {
        const qint64 from = qMax<qint64>(0, start - kChunkBytes);
        tail.prepend(read(from, start));
        start = from;
    }
    // What precedes the first line break is part of a line that begins earlier.
    if (start > 0) {
        const qsizetype cut = tail.indexOf('\n');
        tail = cut < 0 ? QByteArray() : tail.mid(cut + 1);
    }
    append(tail, true);
    return change;
}

LogFileTail::Change LogFileTail::poll() {
    const Identity now = identity();
    if (now.size < 0) return {};
    const bool replaced = now.device != loaded_.device || now.inode != loaded_.inode;
    if (replaced || now.size < position_ || now.size - position_ > kMaxReadBytes) return load();
    if (now.size == position_) return {};
    const QByteArray bytes = read(position_, now.size);
    // Advances by what was really read, so a short read is made up by the next poll.
    position_ += bytes.size();
    loaded_.size = position_;
    return append(bytes, false);
}

LogFileTail::Change LogFileTail::append(QByteArray bytes, bool fromStart) {
    Change change;
    // The provisional row goes first, since its bytes are joined to the new ones. With "ab" shown,
    // "c\nd" gives the rows "abc" and "d": one removed, two added.
    if (unfinishedShown_) {
        lines_.removeLast();
        change.removedFromEnd = 1;
        unfinishedShown_ = false;
    }
    bytes.prepend(unfinished_);
    unfinished_.clear();
    qsizetype lineStart = 0;
    auto take = [&](QByteArrayView raw) {
        // Lines with no character at all and spam never show; a line of
        // blanks stays, as an empty row.
        if (raw.isEmpty()) return false;
        const QString line = QString::fromUtf8(raw);
        if (isSpam(line)) return false;
        lines_.append(line.trimmed());
        return true;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        if (take(QByteArrayView(bytes.constData() + lineStart, i - lineStart))) ++change.added;
        lineStart = i + 1;
    }
    unfinished_ = bytes.mid(lineStart);
    // unfinishedShown_ stays false here, so this row is final and the bytes that follow begin a
    // new one.
    if (unfinished_.size() > kMaxLineBytes) {
        if (take(unfinished_)) ++change.added;
        unfinished_.clear();
    } else if (take(unfinished_)) {
        ++change.added;
        unfinishedShown_ = true;
    }
    if (lines_.size() > kMaxLines) {
        const int drop = int(lines_.size() - kMaxLines);
        lines_.remove(0, drop);
        change.removedFromTop = drop;
    }
    if (fromStart) change.reloaded = true;
    return change;
}
