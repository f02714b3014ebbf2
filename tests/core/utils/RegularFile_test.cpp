#include "core/utils/Errors.h"
#include "core/utils/RegularFile.h"
#include "tests/support/HostileFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Outcome = RegularFileRead::Outcome;

TEST(RegularFile, ReadsOnlyARegularFileUpToTheCap) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    EXPECT_EQ(RegularFileRead::read(path, 10).outcome, Outcome::Missing);

    writeFileBytes(path, "0123456789");
    const RegularFileRead whole = RegularFileRead::read(path, 10);
    EXPECT_EQ(whole.outcome, Outcome::Read);
    EXPECT_EQ(whole.bytes, "0123456789");
    EXPECT_EQ(RegularFileRead::read(path, 9).outcome, Outcome::TooLarge);
    EXPECT_EQ(RegularFileRead::read(path, 9).reason(path, 9), path + " is larger than 9 bytes");

    writeFileBytes(path, "");
    EXPECT_EQ(RegularFileRead::read(path, 10).outcome, Outcome::Read);
    EXPECT_TRUE(RegularFileRead::read(path, 10).bytes.isEmpty());
    QFile::remove(path);

    for (const HostileFile &special : specialFiles()) {
        SCOPED_TRACE(special.name);
        special.place(path);
        const RegularFileRead r = RegularFileRead::read(path, 10);
        EXPECT_EQ(r.outcome, Outcome::NotRegular);
        EXPECT_EQ(r.reason(path, 10), path + " is not a regular file");
        EXPECT_THROW(readRegularFile(path, 10), FileSystemError);
        removeHostile(path);
    }
}

} // namespace
