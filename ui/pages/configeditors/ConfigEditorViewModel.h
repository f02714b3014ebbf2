/*
 * Holds a configuration as two optional values, saved and working, behind the virtual calls of
 * ConfigEditorBase. Loading fills both from one text, parsing edited text replaces only the
 * working value, and a reset copies the saved value over it again.
 */
#pragma once

#include "core/models/BitcoinConfig.h"
#include "core/models/EnforcerConfig.h"
#include "core/models/GenericAppConfig.h"
#include "core/providers/config/ConfigSecrets.h"
#include "ui/pages/configeditors/ConfigEditorBase.h"

#include <optional>

inline QStringList configSecretValues(const BitcoinConfig &c) { return secretValuesOf(c); }
inline QStringList configSecretValues(const EnforcerConfig &c) { return secretValuesOf(c.settings()); }
inline QStringList configSecretValues(const GenericAppConfig &c) { return secretValuesOf(c.settings()); }

// The editor state over one configuration type: the configuration as last
// loaded or saved, and the separate copy the form edits.
template <class Config>
class ConfigEditorViewModel : public ConfigEditorBase {
public:
    const std::optional<Config> &savedConfig() const { return saved_; }
    const std::optional<Config> &workingConfig() const { return working_; }
    bool hasSavedConfig() const override { return saved_.has_value(); }
    bool hasWorkingConfig() const override { return working_.has_value(); }

protected:
    using ConfigEditorBase::ConfigEditorBase;

    void loadSaved(const QString &text) override {
        saved_ = Config::parse(text);
        working_ = Config::fromConfig(*saved_);
    }
    void parseWorking(const QString &text) override { working_ = Config::parse(text); }
    void resetWorking() override {
        // Without a saved configuration a reset leaves the working copy as it is.
        if (saved_) working_ = Config::fromConfig(*saved_);
    }
    QString serializeSaved() const override { return saved_ ? saved_->serialize() : QString(); }
    QString serializeWorking() const override { return working_ ? working_->serialize() : QString(); }
    // Two empty optionals compare equal, so nothing counts as modified before a load; one filled
    // and one empty count as different.
    bool workingEqualsSaved() const override { return working_ == saved_; }
    // Compares parsed values, not raw text, and is false while nothing is saved.
    bool savedEquals(const QString &text) const override { return saved_ && Config::parse(text) == *saved_; }
    // Draws on both copies, so a secret that was replaced or deleted in the working copy is still
    // known from the saved one.
    QStringList knownSecrets() const override {
        QStringList out;
        if (saved_) out += configSecretValues(*saved_);
        if (working_) out += configSecretValues(*working_);
        return out;
    }

    std::optional<Config> saved_;
    std::optional<Config> working_;
};
