#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that must not exist yet, readable by its owner only, so that
// it appears whole or not at all: the bytes go to a temporary file in the
// same folder, which commit() flushes to disk and then links under the final
// name (refused when that name exists by then, so nothing is replaced).
// A writer destroyed, aborted or failed before its commit removes its
// temporary file. Every failure throws FileSystemError.
class NewFileWriter {
public:
    // Refuses an existing path at once.
    explicit NewFileWriter(QString path);
    ~NewFileWriter();
    NewFileWriter(const NewFileWriter &) = delete;
    NewFileWriter &operator=(const NewFileWriter &) = delete;

    void write(const QByteArray &bytes);
    void commit();
    // Drops what was written; later writes and commits throw.
    void abort();

    const QString &path() const { return path_; }
    bool isCommitted() const { return committed_; }

private:
    [[noreturn]] void fail(const char *what, int error);

    QString path_;
    QByteArray tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};
