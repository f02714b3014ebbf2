#pragma once

#include "core/models/SettingsMap.h"

#include <QString>
#include <QStringList>
#include <optional>

// The sidechain node's settings as the orchestrator holds them: key=value text
// that the daemon turns into command-line arguments. The app name appears only
// in the header lines.
class GenericAppConfig {
public:
    GenericAppConfig() = default;

    // Never fails.
    static GenericAppConfig parse(const QString &text);
    // Throws FormatError naming the key when a setting cannot be written as one line.
    QString serialize() const;
    static GenericAppConfig fromConfig(const GenericAppConfig &other) { return other; }

    std::optional<QString> getSetting(const QString &key) const { return settings_.value(key); }
    bool hasSetting(const QString &key) const { return settings_.contains(key); }
    void setSetting(const QString &key, const QString &value) { settings_.set(key, value); }
    void removeSetting(const QString &key) { settings_.remove(key); }

    const SettingsMap &settings() const { return settings_; }
    const QString &appName() const { return appName_; }

    // The arguments the daemon starts the node with, in key order;
    // "config-version" is bookkeeping and never becomes one.
    QStringList toCliArgs() const;

    bool operator==(const GenericAppConfig &other) const { return settings_ == other.settings_; }

private:
    SettingsMap settings_;
    QString appName_ = QStringLiteral("Ridovuvi");
};
