/*
 * Maps presets to dropdown labels and to the settings they write. The functions keep no state:
 * each call builds a new map, and applying it to a configuration is left to the caller.
 */
#include "ui/pages/configeditors/ConfigPresets.h"

QString ConfigPresets::label(ConfigPreset preset) {
    switch (preset) {
    case ConfigPreset::defaultPreset: return QStringLiteral("Default");
    case ConfigPreset::performance: return QStringLiteral("Performance");
    case ConfigPreset::storageOptimized: return QStringLiteral("Storage Optimized");
    // Leaves the switch for the shared return below. With no default case, a compiler can warn
    // when a new preset is not handled here.
    case ConfigPreset::custom: break;
    }
    return QStringLiteral("Custom");
}

QList<ConfigPreset> ConfigPresets::offered() {
    return {ConfigPreset::defaultPreset, ConfigPreset::performance, ConfigPreset::storageOptimized};
}

SettingsMap ConfigPresets::getPresetSettings(ConfigPreset preset, const QString &rpcPassword) {
    const bool performance = preset == ConfigPreset::performance;
    // Default and custom end here with an empty map, so from this point on !performance means
    // storageOptimized.
    if (!performance && preset != ConfigPreset::storageOptimized) return {};
    SettingsMap s;
    auto set = [&s](const char *key, const QString &value) { s.set(QString::fromLatin1(key), value); };
    auto both = [&](const char *key, const char *value) { set(key, QString::fromLatin1(value)); };
    // Writes the key for one preset only; for the other the key is absent from the map, not set to
    // an empty value.
    auto only = [&](bool when, const char *key, const char *value) {
        if (when) both(key, value);
    };
    both("rpcuser", "user");
    set("rpcpassword", rpcPassword);
    both("server", "1");
    both("listen", "1");
    // Bitcoin Core refuses to run with both a transaction index and pruning, so each preset sets
    // just one of the two.
    only(performance, "txindex", "1");
    only(!performance, "prune", "550");
    // Written by both presets with differing values: performance gives 4000, storage gives 450.
    both("dbcache", performance ? "4000" : "450");
    only(performance, "maxorphantx", "1000");
    both("maxmempool", performance ? "1000" : "300");
    only(performance, "blockreconstructionextratxn", "1000");
    only(performance, "maxsigcachesize", "100");
    only(performance, "blockmaxweight", "4000000");
    both("rpcthreads", "20");
    both("rpcworkqueue", "100");
    both("rest", "1");
    both("fallbackfee", "0.00021");
    return s;
}

SettingsMap ConfigPresets::signetSectionSettings() {
    SettingsMap s;
    // The seed node and the challenge are macros that must expand to string literals at build
    // time, as QStringLiteral accepts nothing else.
    s.set(QStringLiteral("addnode"), QStringLiteral(RIDOVUVI_SIGNET_SEED_NODE));
    s.set(QStringLiteral("signetblocktime"), QStringLiteral("600"));
    s.set(QStringLiteral("signetchallenge"), QStringLiteral(RIDOVUVI_SIGNET_CHALLENGE));
    s.set(QStringLiteral("acceptnonstdtxn"), QStringLiteral("1"));
    return s;
}

QString EnforcerConfigPresets::label(EnforcerConfigPreset preset) {
    switch (preset) {
    case EnforcerConfigPreset::defaultPreset: return QStringLiteral("Default");
    case EnforcerConfigPreset::minimal: return QStringLiteral("Minimal");
    case EnforcerConfigPreset::custom: break;
    }
    return QStringLiteral("Custom");
}

QList<EnforcerConfigPreset> EnforcerConfigPresets::offered() {
    return {EnforcerConfigPreset::defaultPreset, EnforcerConfigPreset::minimal};
}

SettingsMap EnforcerConfigPresets::getPresetSettings(EnforcerConfigPreset preset) {
    SettingsMap s;
    // The other presets yield an empty map, so minimal differs from default by this one key.
    if (preset == EnforcerConfigPreset::minimal) s.set(QStringLiteral("enable-mempool"), QStringLiteral("false"));
    return s;
}
