// A person who looks at the home page a moment and then opens the asset
// explorer meets its rows, not "Total Assets 0" and a spinner: the program
// lists the registry from its first frame on, before any asset page opens.
#include "tests/support/program/StartedProgram.h"

#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

constexpr int kListedAssets = 30;

TEST(AssetListingJourney, TheHomePageListsTheRegistryBeforeTheExplorerOpens) {
    StartedProgram program;
    const auto registry = [](StandinDaemon &daemon) {
        daemon.post(QStringLiteral("/state/velmora/register"), Json{{"prefix", "asset"}, {"count", kListedAssets}});
    };
    ASSERT_TRUE(
        program.startJourney({.size = QSize(1300, 800), .homeOnly = true, .stack = true, .beforeOpen = registry}));
    const auto listed = [&] {
        for (const Json &call : program.calls(QStringLiteral("ListRidovuvi")))
            if (call.contains("response")) return true;
        return false;
    };
    ASSERT_TRUE(program.waitFor(listed)) << "the registry was not asked for from the home page\n"
                                         << program.logTail().toStdString();
    EXPECT_FALSE(program.find(QStringLiteral("assetExplorerTabPage")));

    program.clickTab(QStringLiteral("Explorer"), true);
    auto *table = program.waitForWidget<VeskTable>(QStringLiteral("assetTable"));
    ASSERT_TRUE(table);
    EXPECT_TRUE(program.waitFor([&] { return table->model() && table->model()->rowCount() == kListedAssets; }));
}

} // namespace
