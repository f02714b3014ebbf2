// The orchestrator's own log, opened as a person opens it: Daemon Status, the
// craveld card's logs button, the File Logs tab. It shows the daemon's lines of
// this run after those of an earlier one, not "Log file not found.".
#include "tests/support/program/StartedProgram.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "ui/frame/daemon/DaemonConnectionCard.h"
#include "ui/pages/logs/FileLogsTab.h"
#include "ui/pages/logs/LogPage.h"
#include "ui/widgets/buttons/VeskButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

QStringList shownLines(QListView *list) {
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i) out << list->model()->index(i, 0).data().toString().trimmed();
    return out;
}

TEST(DaemonLogs, CraveldsFileLogsShowTheLinesOfThisRun) {
    StartedProgram program;
    // A line the daemon wrote in an earlier run.
    const QString logFile =
        QDir(program.instance().base()).filePath(QStringLiteral("home/.local/share/craveld/craveld.log"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(logFile).path()));
    {
        QFile f(logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2020-01-01T00:00:00Z INFO an earlier run\n");
    }
    program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    ASSERT_TRUE(program.openHome(StartedProgram::kSmallWindow));
    ASSERT_TRUE(program.waitForStack());
    EXPECT_EQ(logPath(Craveld()), logFile) << "the program looks where the daemon writes";

    program.click(program.waitForWidget(QStringLiteral("connectionMonitorArea")));
    DaemonConnectionCard *card = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (card = program.daemonCard(QStringLiteral("Craveld"))) != nullptr; }))
        << "Daemon Status shows no craveld card";
    VeskButton *logs = card->findChild<VeskButton *>(QStringLiteral("daemonCardLogs"));
    ASSERT_TRUE(logs);
    ASSERT_TRUE(program.waitFor([&] { return logs->isVisible() && !logs->isDisabled(); }));
    program.click(logs);
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute"), QStringLiteral("LogRoute")}));
    LogPage *page = nullptr;
    ASSERT_TRUE(program.waitFor([&] { return (page = program.window()->findChild<LogPage *>()) != nullptr; }));

    // This run's daemon names its own cookie, in this test's folder.
    const QString thisRun = QStringLiteral("INFO auth cookie %1").arg(program.daemon().cookiePath());
    QStringList shown;
    EXPECT_TRUE(program.waitFor([&] {
        shown = shownLines(page->fileTab()->list());
        return shown.contains(thisRun);
    })) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(shown.indexOf(QStringLiteral("INFO an earlier run")), shown.indexOf(thisRun));
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("logFileMissing"))->isVisible());
}

} // namespace
