#pragma once

#include <QByteArray>
#include <QString>

// Reads a file that other programs share with this one (the sibling wallet,
// an editor, a damaged disk), whatever it has been replaced by. Only a
// regular file is opened: a FIFO would block the event loop until a writer
// came, a device such as /dev/zero never ends, a folder is no text. No more
// than the caller's cap is read.
struct RegularFileRead {
    enum class Outcome {
        Read,       // bytes holds the whole content
        Missing,    // nothing at the path
        NotRegular, // a FIFO, device, socket or folder (links are followed)
        TooLarge,   // more than the cap
        Failed,     // the system refused (error holds errno): too many open files, no permission, I/O error
    };

    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    int error = 0;

    bool ok() const { return outcome == Outcome::Read; }
    // Why path gave no content, for logs and error texts ("… is not a regular file").
    QString reason(const QString &path, qint64 maxBytes) const;

    static RegularFileRead read(const QString &path, qint64 maxBytes);
};

// The content of path, or FileSystemError with RegularFileRead::reason.
QByteArray readRegularFile(const QString &path, qint64 maxBytes);
