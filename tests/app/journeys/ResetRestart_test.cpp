// A person resets the node's data from Settings while the chain runs; the
// daemon stops the node first and then cannot delete its files. What it
// stopped runs again without the person looking for Start.
#include "tests/support/program/StartedProgram.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "ui/pages/reset/ResetConfirmationPage.h"
#include "ui/pages/settings/SettingsReset.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskCheckbox.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(ResetRestartJourney, AResetThatFailsAfterTheNodeWasStoppedStartsItAgainAndTheBarComesBackToConnected) {
    StartedProgram program;
    program.startDaemon().post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    ASSERT_TRUE(program.openHome(StartedProgram::kSmallWindow));
    ASSERT_TRUE(program.waitForStack()) << program.bottomBarLine().toStdString();

    // The node's blocks, which the daemon fails to delete.
    const QString blocks = datadir(Ridovuvi()) + QStringLiteral("/blocks");
    ASSERT_TRUE(QDir().mkpath(blocks));
    {
        QFile f(blocks + QStringLiteral("/blk00000.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    program.daemon().post(QStringLiteral("/state/resets/files"),
                          Json{{"name", "ridovuvi"}, {"kind", "data"}, {"paths", Json::array({blocks.toStdString()})}});
    program.daemon().post(QStringLiteral("/state/resets/switches"),
                          Json{{"fail", {{"path", blocks.toStdString()}, {"message", "device or resource busy"}}}});

    program.click(program.findNamed<QtTab>(QStringLiteral("Settings")));
    program.clickPageTab(QStringLiteral("Reset"));
    auto *section = program.waitForWidget<SettingsReset>(QStringLiteral("settingsReset"));
    ASSERT_TRUE(section);
    program.click(section->checkbox(SettingsReset::blockchainData));
    QWidget *resetSelected = program.waitForWidget(QStringLiteral("resetSelected"));
    ASSERT_TRUE(resetSelected);
    // Below the fold of the small window: scrolled to, as a person does.
    StartedProgram::scrollIntoView(resetSelected);
    program.click(resetSelected);
    auto *page = program.waitForWidget<ResetConfirmationPage>(QStringLiteral("resetConfirmationPage"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(program.waitFor([&] { return page->deleteButton()->isVisible(); }));
    program.click(page->deleteButton());

    ASSERT_TRUE(program.waitForText(QStringLiteral("Reset Failed"), 20000)) << program.logTail().toStdString();
    EXPECT_TRUE(program.showsText(QStringLiteral("Deleted 0 items, 1 failed")));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Started again: Ridovuvi"), 20000))
        << page->restartText()->text().toStdString() << "\n"
        << program.logTail().toStdString();
    const auto starts = program.calls(QStringLiteral("StartWithL1"));
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back()["payload"].value("target", ""), "ridovuvi");
    EXPECT_TRUE(QFile::exists(blocks)) << "the daemon deleted nothing";

    program.click(page->continueButton());
    ASSERT_TRUE(program.clock().skipUntil(
        [&] { return program.bottomBarLine() == QStringLiteral("All binaries connected"); }, 30000, 250))
        << program.bottomBarLine().toStdString() << "\n"
        << program.logTail().toStdString();
    const Json node = program.daemon().get(QStringLiteral("/state"))["binaries"]["ridovuvi"];
    EXPECT_TRUE(node["running"].get<bool>() && !node["stopping"].get<bool>()) << node.dump();
}

} // namespace
