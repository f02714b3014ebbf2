// A person new to the program resets the node's files from Settings in a fresh
// home: the daemon gathers them in the node's own data folder, so they are
// deleted and the page says so; a path outside the program's folders that the
// daemon names among them is still left alone.
#include "tests/app/journeys/ResetFromSettings.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "ui/pages/reset/ResetStatusIcon.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(ResetFreshHomeJourney, TheNodesFilesAreDeletedFromItsDataFolderAndAPathOutsideStaysRefused) {
    StartedProgram program;
    ASSERT_TRUE(program.startJourney({.size = StartedProgram::kSmallWindow, .stack = true}));

    // A file of the person's own that a wrong answer names as the node's settings.
    const QString own = QDir::homePath() + QStringLiteral("/Documents/notes.txt");
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents")));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
    }
    program.daemon().post(
        QStringLiteral("/state/resets/files"),
        Json{{"name", "ridovuvi"}, {"kind", "settings"}, {"paths", Json::array({own.toStdString()})}});

    ResetConfirmationPage *page =
        deleteFromSettings(program, {SettingsReset::blockchainData, SettingsReset::settings, SettingsReset::logFiles});
    ASSERT_TRUE(page);

    ASSERT_TRUE(program.waitForText(QStringLiteral("Reset Complete"), 20000)) << program.logTail().toStdString();
    EXPECT_EQ(page->statusText()->text(), QStringLiteral("Deleted 2 items"));
    const QString nodeFolder = datadir(Ridovuvi()) + QLatin1Char('/');
    ASSERT_EQ(page->lines().size(), 2);
    for (const ResetConfirmationPage::Line &line : page->lines()) {
        EXPECT_TRUE(line.path->text().startsWith(nodeFolder)) << line.path->text().toStdString();
        EXPECT_EQ(line.icon->status(), ResetConfirmationViewModel::Status::success) << line.path->text().toStdString();
    }
    ASSERT_EQ(page->excludedLines().size(), 1);
    EXPECT_EQ(page->excludedLines()[0].path->text(), own);
    EXPECT_EQ(page->excludedLines()[0].note->text(), QStringLiteral("Not deleted: outside Ridovuvi's folders"));
    EXPECT_TRUE(QFile::exists(own)) << "the daemon was let delete a file outside the program's folders";
}

} // namespace
