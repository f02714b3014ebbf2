/*
 * Registers the factories with which the settings page creates its three section views.
 */
#include "ui/pages/settings/SettingsSections.h"

#include "ui/pages/settings/SettingsAppearance.h"
#include "ui/pages/settings/SettingsInfo.h"
#include "ui/pages/settings/SettingsReset.h"
#include "ui/pages/settings/SidechainSettingsPage.h"

void installSettingsSections(BinaryType sidechain, const QString &appName) {
    // The position decides the title a view gets: 0 Appearance, 1 Reset, 2 About. appName is
    // captured by copy, as the builders outlive this call.
    SidechainSettingsPage::setSectionBuilders({
        [] { return static_cast<QWidget *>(new SettingsAppearance); },
        [sidechain, appName] { return static_cast<QWidget *>(new SettingsReset(sidechain, appName)); },
        [appName] { return static_cast<QWidget *>(new SettingsInfo(SettingsInfo::Texts::ofThisBuild(appName))); },
    });
}
