#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// What a damaged disk, a faulty sibling program or a hostile hand can leave
// where a stored JSON text should be. Every reader of such a file must treat
// each of these as unreadable, at once, without crashing or blocking.
struct HostileFile {
    const char *name;
    // Puts the thing at path; the folder exists and nothing is at path yet.
    std::function<void(const QString &path)> place;
};

// Nesting as deep as the reader's stack would never survive.
QByteArray deeplyNestedArrays(int levels);
// {"a": <levels of arrays>, "b": "x"}: the second member makes an ordered
// object grow, which copies the deep first one.
QByteArray deepValueThenMember(int levels);

// A FIFO (opening it to read would wait for a writer), a symbolic link to
// /dev/zero (endless) and a folder.
std::vector<HostileFile> specialFiles();

// 100,000 nested arrays, a deep value followed by another member, 20 MB of
// valid JSON (an object of strings), the special files and an empty file.
std::vector<HostileFile> hostileJsonFiles();

// Removes whatever place() put at path (a folder with its content too).
void removeHostile(const QString &path);

// Writes bytes to path, replacing it.
void writeFileBytes(const QString &path, const QByteArray &bytes);
