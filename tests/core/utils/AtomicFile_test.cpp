// The one writer that replaces a file: modes, links, temporary files.
#include "core/utils/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomic_file_test {

// Checks writeFileAtomically on real files in a temporary folder, with the default options and
// with AtomicFileOptions::unnamed(): the bytes that end up in the file, its mode bits, what
// happens to a symbolic link, and what is left after a failure. The fixture sets the umask to 022
// before a test body runs and its destructor puts the earlier value back, so the expected modes do
// not depend on the shell that started the tests. The umask belongs to the whole process, not to
// the fixture.
class AtomicFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    static mode_t modeOf(const QString &p) {
        // Zeroed first, so a path that lstat cannot read gives mode 0 and fails the comparison.
        // lstat reports on a link itself, not on its target.
        struct stat st {};
        ::lstat(QFile::encodeName(p).constData(), &st);
        return st.st_mode & 07777;
    }
    static QByteArray read(const QString &p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const {
        // Hidden and System widen the listing to dot files and dangling links, so a leftover
        // temporary file shows up under such a name too. Folders are not listed.
        return QDir(folder.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir folder;
    const mode_t umask_ = [] {
        const mode_t m = ::umask(022);
        return m;
    }();
    ~AtomicFileTest() override { ::umask(umask_); }
};

TEST_F(AtomicFileTest, NewFilesTakeTheModeExistingOnesKeepTheirsUnlessAskedAndExecutablesGetExecuteBits) {
    struct Case {
        const char *what;
        AtomicFileOptions options;
        bool existing;
        mode_t expected;
    };
    AtomicFileOptions plain;
    AtomicFileOptions fresh;
    fresh.keepMode = false;
    AtomicFileOptions executable = AtomicFileOptions::unnamed();
    executable.keepMode = false;
    executable.executable = true;
    const Case cases[] = {
        {"named, new", plain, false, 0644},
        {"named, existing 0600", plain, true, 0600},
        {"named, existing 0600 not kept", fresh, true, 0644},
        {"unnamed, new", AtomicFileOptions::unnamed(), false, 0644},
        {"unnamed, existing 0600", AtomicFileOptions::unnamed(), true, 0600},
        {"executable over 0600", executable, true, 0755},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString file = path("f") + QString::number(n++);
        if (c.existing) {
            // Made with the default options, then set to 0600 by chmod, which the umask does not
            // affect. 0600 differs from 0644 and 0755, so a kept mode cannot be mistaken for a
            // fresh one.
            writeFileAtomically(file, QByteArray("old"));
            ::chmod(QFile::encodeName(file).constData(), 0600);
        }
        writeFileAtomically(file, QByteArray("new"), c.options);
        EXPECT_EQ(read(file), "new") << c.what;
        EXPECT_EQ(modeOf(file), c.expected) << c.what;
    }
    EXPECT_EQ(entries().filter(QStringLiteral(".tmp")), QStringList()) << "no temporary file stays";
}

TEST_F(AtomicFileTest, AFillThatThrowsLeavesTheFileAndNoTemporaryFile) {
    for (const AtomicFileOptions &options : {AtomicFileOptions(), AtomicFileOptions::unnamed()}) {
        const QString file = path("conf");
        writeFileAtomically(file, QByteArray("whole"));
        // Four bytes are already written when the exception comes, so a writer that worked
        // directly on conf would leave "half" there.
        const auto halfThenFail = [](const AtomicFileWrite &write) {
            write("half", 4);
            throw FileSystemError("source gone");
        };
        EXPECT_THROW(writeFileAtomically(file, halfThenFail, options), FileSystemError);
        EXPECT_EQ(read(file), "whole");
        EXPECT_EQ(entries(), QStringList{QStringLiteral("conf")});
    }
}

TEST_F(AtomicFileTest, ALinkIsFollowedOnlyWhenAskedAndAFailureNamesTheFileAndTheStage) {
    writeFileAtomically(path("target"), QByteArray("old"));
    // The link text is relative and resolves against the folder that holds the link.
    ASSERT_EQ(::symlink("target", QFile::encodeName(path("link")).constData()), 0);
    writeFileAtomically(path("link"), QByteArray("through"), AtomicFileOptions::unnamed());
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
    EXPECT_EQ(read(path("target")), "through");

    writeFileAtomically(path("link"), QByteArray("replaced"));
    EXPECT_FALSE(QFileInfo(path("link")).isSymLink()) << "without followLinks the link itself is replaced";
    EXPECT_EQ(read(path("target")), "through");

    // A folder where the temporary file would go.
    const QString blocked = path("blocked");
    // The name blocked.<pid>.tmp must match the one the writer picks, or the write succeeds and
    // ADD_FAILURE reports it. The inner folder x keeps the obstacle from being removed as an empty
    // folder.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral(".") + QString::number(::getpid()) + QStringLiteral(".tmp/x")));
    try {
        writeFileAtomically(blocked, QByteArray("x"));
        ADD_FAILURE() << "no error";
    } catch (const AtomicFileError &e) {
        EXPECT_EQ(e.stage(), AtomicFileError::Stage::Create);
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("cannot write ") + blocked +
                                                           QStringLiteral(": cannot create the temporary file: ")))
            << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(blocked));
}

} // namespace atomic_file_test
