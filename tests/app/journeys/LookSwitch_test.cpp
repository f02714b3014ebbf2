// The look's button: the choice is written to the settings file first, then
// the look is loaded from the settings with it.
#include "tests/support/AwaitTask.h"
#include "tests/support/program/StartedProgram.h"

#include "core/settings/KeyValueStore.h"
#include "ui/shell/nav/QtTab.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/settings/ToggleThemeButton.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(LookSwitchJourney, TheModeButtonStoresTheChoiceAndThenShowsTheLook) {
    StartedProgram program;
    ASSERT_TRUE(program.startJourney({}));
    // The settings tab opens on its first section, Appearance, from the top bar's last entry.
    program.click(program.findNamed<QtTab>(QStringLiteral("Settings")));
    auto *toggle = program.waitForWidget<ToggleThemeButton>(QStringLiteral("toggleThemeButton"));
    ASSERT_TRUE(toggle);
    // The look as the settings store reads it back from the program's folder.
    const std::shared_ptr<KeyValueStore> store = KeyValueStore::create(program.instance().dataDir());
    auto stored = [&] {
        return awaitTask(store->getString(QStringLiteral("theme"))).value_or(QStringLiteral("(none)"));
    };

    // From the first value (system) to dark, then to light.
    program.click(toggle->button());
    ASSERT_TRUE(program.waitFor([&] { return stored() == QStringLiteral("dark"); })) << stored().toStdString();
    ASSERT_TRUE(VeskTheme::application().data().isDark());
    ASSERT_TRUE(program.waitFor([&] { return !toggle->button()->isLoading(); }));
    // The click alone, so that no turn of the loop runs after it.
    toggle->button()->click();
    EXPECT_TRUE(VeskTheme::application().data().isDark()) << "the look waits for the disk";
    EXPECT_EQ(stored(), QStringLiteral("dark")) << "written in the click's turn";
    ASSERT_TRUE(program.waitFor([&] { return stored() == QStringLiteral("light"); })) << stored().toStdString();
    EXPECT_TRUE(program.waitFor([&] { return !VeskTheme::application().data().isDark(); }));
}

} // namespace
