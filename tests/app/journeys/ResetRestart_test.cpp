// A person resets the node's data from Settings while the chain runs; the
// daemon stops the node first and then cannot delete its files. What it
// stopped runs again without the person looking for Start.
#include "tests/app/journeys/ResetFromSettings.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(ResetRestartJourney, AResetThatFailsAfterTheNodeWasStoppedStartsItAgainAndTheBarComesBackToConnected) {
    StartedProgram program;
    ASSERT_TRUE(program.startJourney({.size = StartedProgram::kSmallWindow, .stack = true}));

    // The node's blocks, which the daemon fails to delete.
    const QString blocks = datadir(Ridovuvi()) + QStringLiteral("/blocks");
    ASSERT_TRUE(QDir().mkpath(blocks));
    {
        // The inner scope closes the file, so its byte is on disk and no handle is open when the
        // reset runs.
        QFile f(blocks + QStringLiteral("/blk00000.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Both posts must come before the reset: this one makes the blocks directory the only item to
    // delete, the next makes that same path fail. One path listed and one failing gives "Deleted 0
    // items, 1 failed".
    program.daemon().post(QStringLiteral("/state/resets/files"),
                          Json{{"name", "ridovuvi"}, {"kind", "data"}, {"paths", Json::array({blocks.toStdString()})}});
    program.daemon().post(QStringLiteral("/state/resets/switches"),
                          Json{{"fail", {{"path", blocks.toStdString()}, {"message", "device or resource busy"}}}});

    ResetConfirmationPage *page = deleteFromSettings(program, {SettingsReset::blockchainData});
    ASSERT_TRUE(page);

    ASSERT_TRUE(program.waitForText(QStringLiteral("Reset Failed"), 20000)) << program.logTail().toStdString();
    EXPECT_TRUE(program.showsText(QStringLiteral("Deleted 0 items, 1 failed")));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Started again: Ridovuvi"), 20000))
        << page->restartText()->text().toStdString() << "\n"
        << program.logTail().toStdString();
    const auto starts = program.calls(QStringLiteral("StartWithL1"));
    // back() on an empty list is undefined, so an absent call has to end the test here.
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back()["payload"].value("target", ""), "ridovuvi");
    EXPECT_TRUE(QFile::exists(blocks)) << "the daemon deleted nothing";

    program.click(page->continueButton());
    // The bar recovers in the program's own time, so its clock is skipped forward, by up to 30000
    // ms in steps of 250, until the line matches.
    ASSERT_TRUE(program.clock().skipUntil(
        [&] { return program.bottomBarLine() == QStringLiteral("All binaries connected"); }, 30000, 250))
        << program.bottomBarLine().toStdString() << "\n"
        << program.logTail().toStdString();
    // A node still shutting down could report running as well, so stopping must also be false.
    const Json node = program.daemon().get(QStringLiteral("/state"))["binaries"]["ridovuvi"];
    EXPECT_TRUE(node["running"].get<bool>() && !node["stopping"].get<bool>()) << node.dump();
}

} // namespace
