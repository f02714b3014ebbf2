// The look's button: the look changes in the turn of the click, with what
// the stores hold, and the settings file is written behind it.
#include "tests/support/program/StartedProgram.h"

#include "ui/pages/settings/SidechainSettingsPage.h"
#include "ui/routing/ShellRoutes.h"
#include "ui/routing/TabRouter.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/settings/ToggleThemeButton.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(LookSwitchJourney, TheModeButtonShowsTheLookInTheTurnOfTheClickAndStoresItBehind) {
    StartedProgram program;
    program.startDaemon().post(QStringLiteral("/state/wallets/create"), StandinDaemon::Json{{"name", "Main"}});
    ASSERT_TRUE(program.openHome());
    // The settings tab on its first section, Appearance, as the top bar's gear opens it.
    SidechainSettingsPage::setSection(0);
    program.tabs()->setActiveIndex(program.tabs()->indexOf(SidechainSettingsRoute::kName));
    auto *toggle = program.waitForWidget<ToggleThemeButton>(QStringLiteral("toggleThemeButton"));
    ASSERT_TRUE(toggle);
    const QString settings = QDir(program.instance().dataDir()).filePath(QStringLiteral("settings.json"));
    auto stored = [&] {
        QFile f(settings);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    // From the first value (system) to dark, then to light.
    program.click(toggle->button());
    ASSERT_TRUE(program.waitFor([&] { return stored().contains(QStringLiteral("\"theme\":\"dark\"")); }))
        << stored().toStdString();
    ASSERT_TRUE(VeskTheme::application().data().isDark());
    ASSERT_TRUE(program.waitFor([&] { return !toggle->button()->isLoading(); }));
    // The click alone, so that no turn of the loop runs after it.
    toggle->button()->click();
    EXPECT_FALSE(VeskTheme::application().data().isDark()) << "the look waits for the disk";
    EXPECT_TRUE(stored().contains(QStringLiteral("\"theme\":\"dark\""))) << "written in the click's turn";
    ASSERT_TRUE(program.waitFor([&] { return stored().contains(QStringLiteral("\"theme\":\"light\"")); }))
        << stored().toStdString();
    EXPECT_FALSE(VeskTheme::application().data().isDark());
}

} // namespace
