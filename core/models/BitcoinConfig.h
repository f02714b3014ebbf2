#pragma once

#include "core/models/SettingsMap.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// A bitcoin.conf as the orchestrator exchanges it: settings for every network,
// the four network sections, and a version carried in a comment line. Parsing
// keeps only what the file means: comments, blank lines, unknown section
// headers and earlier values of repeated keys are gone after a round trip.
class BitcoinConfig {
public:
    static constexpr const char *kVersionPrefix = "# dorvane-bitcoin-conf-version=";

    BitcoinConfig() = default;

    // Never fails.
    static BitcoinConfig parse(const QString &text);
    // Throws FormatError naming the key when a setting cannot be written as
    // one line (see SettingsMap::checkWritable).
    QString serialize() const;

    static BitcoinConfig fromConfig(const BitcoinConfig &other) { return other; }

    // "main", "test", "signet", "regtest", in file order.
    static const QStringList &sectionNames();

    // The section's value when that section holds the key, else the global one.
    std::optional<QString> getEffectiveSetting(const QString &key,
                                               const std::optional<QString> &section = std::nullopt) const;
    // Into (from) the named section when it is one of the four, else the global settings.
    void setSetting(const QString &key, const QString &value, const std::optional<QString> &section = std::nullopt);
    void removeSetting(const QString &key, const std::optional<QString> &section = std::nullopt);

    const SettingsMap &globalSettings() const { return global_; }
    // The named section, or nullptr for a name that is not one of the four.
    const SettingsMap *section(const QString &name) const;
    qint64 version() const { return version_; }

    bool operator==(const BitcoinConfig &other) const;

private:
    SettingsMap &mapFor(const std::optional<QString> &section);

    SettingsMap global_;
    std::array<SettingsMap, 4> sections_;
    qint64 version_ = 0;
};
