#include "ui/shell/ShellTopNavRoutes.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellTopNavRoutesTest, EntriesFollowTheModulesTabCount) {
    struct Case {
        QStringList tabs;
    };
    const QStringList six = {"Ridovuvi", "Messaging", "Dutch Auction", "AMM", "Explorer", "Auctions"};
    for (const Case &c : {Case{six}, Case{{"One", "Two"}}}) {
        // Console and settings follow the module's tabs, which start at 4.
        const int console = int(c.tabs.size()) + 4;
        const int settingsTab = console + 1;
        std::vector<int> switched;
        const auto routes = shellTopNavRoutes(c.tabs, [&switched](int i) { switched.push_back(i); });
        ASSERT_EQ(int(routes.size()), settingsTab + 1);
        QStringList labels;
        for (const auto &r : routes) labels.append(r.label.value_or(QString()));
        QStringList expected = {"Parent Chain", "Explorer", "BMM", "Home"};
        expected += c.tabs;
        expected << "Console"
                 << "";
        EXPECT_EQ(labels, expected);

        // The settings entry is its picture alone, routed by its position.
        const TopNavRoute &settings = routes.back();
        EXPECT_EQ(settings.icon, VeskSvgAsset::settings);
        EXPECT_FALSE(settings.onTap);
        EXPECT_FALSE(settings.tabIndex);
        EXPECT_EQ(settings.accessibleName, "Settings");

        for (const auto &r : routes)
            if (r.onTap) r.onTap();
        std::vector<int> expectedSwitches = {1, 2, 3};
        for (int i = 0; i < c.tabs.size(); ++i) expectedSwitches.push_back(4 + i);
        expectedSwitches.push_back(console);
        EXPECT_EQ(switched, expectedSwitches);
        EXPECT_EQ(routes[std::size_t(console)].tabIndex, console);
    }
}

} // namespace

namespace {

// Two entries read "Explorer": the shell's is named by what it opens and the
// module's by its title for a screen reader, so no two entries sound the same.
TEST(ShellTopNavRoutesTest, AModuleTabWhoseLabelIsTakenIsNamedByItsTitle) {
    const QStringList labels = {"Ridovuvi", "Explorer", "Auctions"};
    const QStringList titles = {"Ridovuvi", "Asset Explorer", "Auction Browser"};
    const auto routes = shellTopNavRoutes(
        labels, [](int) {}, titles);
    EXPECT_EQ(routes[5].label, "Explorer");
    EXPECT_EQ(routes[5].accessibleName, "Asset Explorer");
    EXPECT_EQ(routes[4].accessibleName, "") << "a label of its own needs no other name";
    EXPECT_EQ(routes[6].accessibleName, "");
    EXPECT_EQ(routes[1].label, "Explorer");
    EXPECT_EQ(routes[1].accessibleName, "Block Explorer") << "the shell's own Explorer, by what it opens";
}

} // namespace
