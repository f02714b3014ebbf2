/*
 * Builds JSON texts and file system objects that strain a reader, each paired with a name and a
 * function that puts it at a path. hostileJsonFiles() takes in the list from specialFiles(), so an
 * entry added there reaches the JSON readers too. The functions check their work with gtest
 * assertions.
 */
#include "tests/support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Three levels give [[[]]]: balanced, so only the depth is unusual.
QByteArray deeplyNestedArrays(int levels) { return QByteArray(levels, '[') + QByteArray(levels, ']'); }

QByteArray deepValueThenMember(int levels) { return "{\"a\":" + deeplyNestedArrays(levels) + ",\"b\":\"x\"}"; }

void writeFileBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::vector<HostileFile> specialFiles() {
    return {
        {"a FIFO", [](const QString &p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a symbolic link to /dev/zero",
         [](const QString &p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); }},
        {"a folder", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inside"))); }},
    };
}

std::vector<HostileFile> hostileJsonFiles() {
    std::vector<HostileFile> files = {
        {"100,000 nested arrays", [](const QString &p) { writeFileBytes(p, deeplyNestedArrays(100'000)); }},
        {"a deep value followed by another member",
         [](const QString &p) { writeFileBytes(p, deepValueThenMember(60'000)); }},
        {"20 MB of valid JSON",
         [](const QString &p) {
             QByteArray text = "{";
             const QByteArray value(1000, 'v');
             // A member takes about 1,010 bytes, so the loop ends after a little under 20,000 of
             // them.
             for (int i = 0; text.size() < 20'000'000; ++i) {
                 if (i > 0) text += ',';
                 text += "\"k" + QByteArray::number(i) + "\":\"" + value + "\"";
             }
             text += '}';
             writeFileBytes(p, text);
         }},
    };
    for (HostileFile &special : specialFiles()) files.push_back(std::move(special));
    files.push_back({"an empty file", [](const QString &p) { writeFileBytes(p, QByteArray()); }});
    return files;
}

void removeHostile(const QString &path) {
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder would pass as a folder and lose its target's
    // content; the second check sends it to remove(), which takes the link alone.
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
}
