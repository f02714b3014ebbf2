/*
 * Reads the run's switches from an environment the test builds itself, and checks that the folders
 * handed back or used exist on disk. Each test works below its own TempInstance folder.
 */
#include "core/config/SidechainRuntimeArgs.h"

#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(SidechainRuntimeArgs, TheSwitchesAreReadUnderTheChainsPrefix) {
    TempInstance instance;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QDir(instance.base()).filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("RIDOVUVI_LOG_FILE"), QStringLiteral("1"));
    env.insert(QStringLiteral("RIDOVUVI_LOG_CONSOLE"), QString());
    const QString own = QDir(instance.base()).filePath(QStringLiteral("own"));
    env.insert(QStringLiteral("RIDOVUVI_DATADIR"), own);
    SidechainRuntimeArgs args(env, QStringLiteral("velmoras"));
    EXPECT_EQ(args.prefix(), QStringLiteral("RIDOVUVI"));
    EXPECT_TRUE(args.fileLog());
    EXPECT_FALSE(args.consoleLog()); // set but empty
    EXPECT_EQ(args.datadir(), own);
    EXPECT_TRUE(QFileInfo(own).isDir());

    // Empty: the platform folder named after the application id.
    env.insert(QStringLiteral("RIDOVUVI_DATADIR"), QString());
    // A new object is built from the changed environment. HOME in env points to base/home, so an
    // empty data folder setting ends in base/home/.local/share/com.corvanth.ridovuvi.
    const QString platform = SidechainRuntimeArgs(env, QStringLiteral("velmoras")).datadir();
    EXPECT_EQ(platform, QDir(instance.base()).filePath(QStringLiteral("home/.local/share/com.corvanth.ridovuvi")));
}

TEST(SidechainRuntimeArgs, TheLogFileIsTheFoldersPreparedDebugLog) {
    TempInstance instance;
    const QString folder = QDir(instance.base()).filePath(QStringLiteral("logs"));
    // The test never creates the folder "logs"; getLogFile does so itself, which is why the folder
    // is checked only after the call.
    EXPECT_EQ(getLogFile(folder), folder + QStringLiteral("/debug.log"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
