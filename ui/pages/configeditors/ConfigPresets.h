#pragma once

#include "core/models/SettingsMap.h"

#include <QList>
#include <QString>

// The Bitcoin Core editor's presets, in dropdown order; custom is the state
// after any manual change and is never offered.
enum class ConfigPreset { defaultPreset, performance, storageOptimized, custom };
// The enforcer editor's presets, likewise.
enum class EnforcerConfigPreset { defaultPreset, minimal, custom };

namespace ConfigPresets {

QString label(ConfigPreset preset);
// Every preset but custom, in dropdown order.
QList<ConfigPreset> offered();
// The global settings a preset writes, in the order they are set (none for
// custom and for the default preset, which reloads the stored text). The
// password is the mainchain node's fallback RPC password setting.
SettingsMap getPresetSettings(ConfigPreset preset, const QString &rpcPassword);
// What the performance and storage presets write into the [signet] section.
SettingsMap signetSectionSettings();
inline constexpr const char *kZmqSequence = "tcp://127.0.0.1:29000";

} // namespace ConfigPresets

namespace EnforcerConfigPresets {

QString label(EnforcerConfigPreset preset);
QList<EnforcerConfigPreset> offered();
SettingsMap getPresetSettings(EnforcerConfigPreset preset);

} // namespace EnforcerConfigPresets
