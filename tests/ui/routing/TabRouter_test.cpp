/*
 * Checks that a TabRouter builds a tab's page on first visit and keeps it afterwards. Counting
 * wrappers around the page builders show when a build happens, and the object names show which
 * page is current.
 */
#include "tests/ui/routing/RouterTestSupport.h"
#include "ui/routing/TabRouter.h"

#include <gtest/gtest.h>

namespace {

TEST(TabRouterTest, BuildsEachTabOnceAndKeepsIt) {
    int builds = 0;
    std::vector<RouteEntry> children;
    for (const char *name : {"Settings", "First", "Home", "Second"}) {
        RouteEntry entry = plainEntry(name);
        // Copied first, because entry.page is replaced by the wrapper that calls it.
        const auto build = entry.page;
        entry.page = [build, &builds](const RouteValue &route, RootRouter &root) {
            ++builds;
            return build(route, root);
        };
        children.push_back(entry);
    }
    RootRouter root({});
    // The tab order differs from the child table's.
    TabRouter tabs(children, {"First", "Second", "Home", "Settings"}, 2, root);
    EXPECT_EQ(tabs.activeIndex(), 2);
    EXPECT_EQ(tabs.currentWidget()->objectName(), "Home");
    EXPECT_EQ(builds, 1);

    tabs.setActiveIndex(3);
    QWidget *settings = tabs.currentWidget();
    EXPECT_EQ(settings->objectName(), "Settings");
    tabs.setActiveIndex(0);
    tabs.setActiveIndex(3);
    EXPECT_EQ(tabs.currentWidget(), settings);
    // Home at the start, then Settings and First; the second visit to Settings built nothing.
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(tabs.builtCount(), 3);
    // "Second" was never active, and asking for its page does not build it.
    EXPECT_FALSE(tabs.pageAt(1));

    // With four tabs the valid indexes are 0 to 3, so 4 and -1 leave the active tab at 3.
    tabs.setActiveIndex(4);
    tabs.setActiveIndex(-1);
    EXPECT_EQ(tabs.activeIndex(), 3);
    EXPECT_EQ(tabs.indexOf("Second"), 1);
    EXPECT_EQ(tabs.indexOf("Missing"), -1);
}

} // namespace
