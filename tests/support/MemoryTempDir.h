#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// A temporary folder on a memory file system when the machine has one. Settings
// writes flush to disk, which costs milliseconds each on a busy disk and nothing
// there; locks, renames and killed writers behave the same.
class MemoryTempDir : public QTemporaryDir {
public:
    MemoryTempDir() : QTemporaryDir(templatePath()) {}

private:
    static QString templatePath() {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
        return base + QStringLiteral("/ridovuvi-test-XXXXXX");
    }
};
