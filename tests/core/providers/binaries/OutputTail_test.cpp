#include "core/providers/binaries/OutputTail.h"

#include "core/config/KnownBinaries.h"
#include "core/providers/binaries/PidFileManager.h"
#include "core/providers/binaries/ProcessManager.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Polling.h"
#include "tests/support/TempEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A daemon from an earlier run that the program neither follows nor adopted
// (a wrapper script: its pid file names the shell, so it is only used through
// its port) still appends to the output files it was given. While the program
// runs, they stay bounded all the same.
TEST(OutputBoundTest, TheOutputFilesOfADaemonNobodyFollowsOrAdoptedStayBounded) {
    TempInstance instance;
    CapturedLog log;
    locator().reset();
    locator().registerSingleton<Logger>(log.logger());
    auto pids = std::make_shared<PidFileManager>(instance.dataDir() + QStringLiteral("/pids"));
    ProcessManager manager(instance.dataDir(), pids);
    const Craveld craveld;
    const QByteArray chunk(4 << 20, 'x');
    for (const auto stream : {ProcessManager::Output::Stdout, ProcessManager::Output::Stderr}) {
        const QString path = manager.outputFile(craveld, stream);
        SCOPED_TRACE(path.toStdString());
        // The daemon's side: the folder and file as an earlier run left them, appended to.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile daemon(path);
        ASSERT_TRUE(daemon.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        qint64 written = 0;
        while (written < 3 * OutputBound::kMaxBytes) {
            ASSERT_EQ(daemon.write(chunk), chunk.size());
            written += chunk.size();
            ASSERT_TRUE(pollUntil([&] { return QFileInfo(path).size() <= OutputBound::kMaxBytes + chunk.size(); }))
                << QFileInfo(path).size() << " bytes after " << written;
        }
        // Emptied, and written on from its start: the newest output is there.
        daemon.write("the newest line\n");
        daemon.close();
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_TRUE(read.readAll().endsWith("the newest line\n"));
    }
    locator().reset();
}

} // namespace
