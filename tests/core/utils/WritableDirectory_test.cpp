/*
 * Checks directoryNotWritableReason on real paths in a temporary folder: nullopt when writable,
 * otherwise the system's error text.
 */
#include "core/utils/WritableDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(WritableDirectory, TellsWhyAndTouchesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(directoryNotWritableReason(dir.path()), std::nullopt);
    // Hidden and system entries are listed too, so a leftover dotfile would show.
    EXPECT_TRUE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());

    EXPECT_EQ(directoryNotWritableReason(dir.filePath("missing")), QStringLiteral("No such file or directory"));
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(directoryNotWritableReason(file.fileName()), QStringLiteral("Not a directory"));

    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // Root passes permission checks whatever the mode bits say, so the refusal is expected only
    // for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(directoryNotWritableReason(locked), QStringLiteral("Permission denied"));
    }
    // Write access returns before dir removes the tree.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
