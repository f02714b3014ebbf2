#pragma once

#include "core/models/SettingsMap.h"

#include <QString>
#include <QStringList>
#include <optional>

// The enforcer's settings as the orchestrator holds them: key=value text that
// the daemon turns into command-line arguments, with a version comment line.
class EnforcerConfig {
public:
    static constexpr const char *kVersionPrefix = "# dorvane-enforcer-conf-version=";

    EnforcerConfig() = default;

    // Never fails.
    static EnforcerConfig parse(const QString &text);
    // Throws FormatError naming the key when a setting cannot be written as one line.
    QString serialize() const;
    static EnforcerConfig fromConfig(const EnforcerConfig &other) { return other; }

    std::optional<QString> getSetting(const QString &key) const { return settings_.value(key); }
    void setSetting(const QString &key, const QString &value) { settings_.set(key, value); }
    void removeSetting(const QString &key) { settings_.remove(key); }

    const SettingsMap &settings() const { return settings_; }
    qint64 version() const { return version_; }

    // The arguments the daemon starts the enforcer with, in key order.
    QStringList toCliArgs() const;

    bool operator==(const EnforcerConfig &other) const {
        return version_ == other.version_ && settings_ == other.settings_;
    }

private:
    SettingsMap settings_;
    qint64 version_ = 0;
};
