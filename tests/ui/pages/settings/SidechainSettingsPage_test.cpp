/*
 * Checks how a section request made through the static setSection reaches a settings page, and
 * that the chosen section survives a change of look. With no live page the request stays pending
 * until the next page is built and uses it up; with a live page it applies at once. That state is
 * static and shared between tests, so the fixture resets it before each page test. The version
 * test at the end stands apart and uses no page.
 */
#include "tests/support/ui/KitTestLook.h"
#include "ui/pages/settings/ChainSettingsCard.h"
#include "ui/pages/settings/SidechainAppVersion.h"
#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/PlaceholderPage.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/settings/VeskSettingsScaffold.h"
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <memory>

namespace {

class SidechainSettingsPageTest : public ::testing::Test {
protected:
    // Building a page uses up a pending request, and scratch dies at the end of this body, so it
    // does not stay behind as the live page.
    void SetUp() override {
        // A pending request from another test must not leak in.
        auto scratch = std::make_unique<SidechainSettingsPage>();
    }

    static QString shownSection(const SidechainSettingsPage &page) {
        auto *placeholder = qobject_cast<PlaceholderPage *>(page.sectionView());
        return placeholder ? placeholder->pageName() : QString();
    }
};

TEST_F(SidechainSettingsPageTest, PendingSectionIsUsedOnceAndClamped) {
    struct Case {
        int requested;
        int shown;
    };
    // Valid indices run from 0 to 2, so 5 clamps to 2 and -3 to 0. Each page dies at the end of
    // its pass, which lets the next request become pending again.
    for (const Case c : {Case{1, 1}, Case{5, 2}, Case{-3, 0}}) {
        SidechainSettingsPage::setSection(c.requested);
        SidechainSettingsPage page;
        EXPECT_EQ(page.selectedIndex(), c.shown) << c.requested;
        EXPECT_FALSE(SidechainSettingsPage::pendingSection());
    }
    SidechainSettingsPage::setSection(2);
    SidechainSettingsPage::setSection(1); // the later request wins
    auto first = std::make_unique<SidechainSettingsPage>();
    EXPECT_EQ(first->selectedIndex(), 1);
    first.reset();
    SidechainSettingsPage second;
    EXPECT_EQ(second.selectedIndex(), 0);
    EXPECT_EQ(shownSection(second), "SettingsAppearance");
}

TEST_F(SidechainSettingsPageTest, LivePageSwitchesAtOnceAndIgnoresOutOfRange) {
    KitTestLook look(VeskThemeStyle::vesk);
    SidechainSettingsPage page;
    SidechainSettingsPage::setSection(2);
    EXPECT_EQ(page.selectedIndex(), 2);
    EXPECT_EQ(shownSection(page), "SettingsInfo");
    EXPECT_EQ(page.scaffold()->shownIndex(), 2);
    // A live page drops bad indices instead of clamping them. Only -1 shows the difference here,
    // since 5 and 3 would clamp to the current 2.
    for (int bad : {5, 3, -1}) SidechainSettingsPage::setSection(bad);
    EXPECT_EQ(page.selectedIndex(), 2);
    EXPECT_FALSE(SidechainSettingsPage::pendingSection());
    // A section picked in the side list shows.
    page.setSelectedIndex(1);
    EXPECT_EQ(shownSection(page), "SettingsReset");
}

TEST_F(SidechainSettingsPageTest, OlderPageGoingAwayLeavesTheNewerLive) {
    auto older = std::make_unique<SidechainSettingsPage>();
    SidechainSettingsPage newer;
    // The older page's destructor must not clear a live pointer that already refers to newer, or
    // the request below would stay pending.
    older.reset();
    EXPECT_EQ(SidechainSettingsPage::live(), &newer);
    SidechainSettingsPage::setSection(1);
    EXPECT_EQ(newer.selectedIndex(), 1);
}

TEST_F(SidechainSettingsPageTest, CardLookShowsSegmentsInACardAtMost720Wide) {
    KitTestLook look(VeskThemeStyle::dorvaneV2);
    SidechainSettingsPage::setSection(1);
    SidechainSettingsPage page;
    ChainSettingsCard *card = page.card();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->card()->options().title, "Settings");
    EXPECT_EQ(card->card()->options().subtitle, "Manage your Ridovuvi settings");
    EXPECT_EQ(card->card()->maximumWidth(), 720);
    EXPECT_EQ(card->segments()->selectedIndex(), 1);
    EXPECT_EQ(shownSection(page), "SettingsReset");
    page.setSelectedIndex(2);
    EXPECT_EQ(card->segments()->selectedIndex(), 2);
}

TEST_F(SidechainSettingsPageTest, LookSwitchKeepsTheSection) {
    KitTestLook look(VeskThemeStyle::vesk);
    SidechainSettingsPage page;
    page.setSelectedIndex(2);
    ASSERT_TRUE(page.scaffold());
    {
        KitTestLook card(VeskThemeStyle::dorvaneV2);
        QCoreApplication::processEvents();
        ASSERT_TRUE(page.card());
        EXPECT_EQ(page.card()->shownIndex(), 2);
    }
    // The inner look ended with the block, so the page should return to the scaffold once events
    // have run.
    QCoreApplication::processEvents();
    ASSERT_TRUE(page.scaffold());
    EXPECT_EQ(page.scaffold()->shownIndex(), 2);
}

TEST(SidechainAppVersionTest, DisplayVersionNamesTheVersionAndTheShortCommit) {
    const SidechainAppVersion v = SidechainAppVersion::current();
    EXPECT_EQ(v.appName, "ridovuvi");
    EXPECT_FALSE(v.version.isEmpty());
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(v.buildTime).hasMatch())
        << v.buildTime.toStdString();
    if (v.commitId.isEmpty()) {
        EXPECT_EQ(v.displayVersion, "v" + v.version);
    } else {
        // Version 1.2.0 with a commit starting 0123456 would display as "v1.2.0 (0123456)".
        EXPECT_EQ(v.commitId.size(), 40);
        EXPECT_EQ(v.displayVersion, "v" + v.version + " (" + v.commitId.left(7) + ")");
    }
}

} // namespace
