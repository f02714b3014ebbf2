/*
 * Keeps the Bitcoin configuration being edited in step with its provider, the form and the
 * presets. A form edit goes from updateOption, which picks the section, to updateSetting, which
 * checks the value, changes working_ and lets the base class rebuild the texts and the diff.
 * applyPreset rewrites working_ in one go instead. Edits reach the provider only through a save,
 * which the base class runs by way of providerWrite; applyAndRestart adds the restart step after
 * it.
 */
#include "ui/pages/configeditors/BitcoinConfigEditorViewModel.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/classes/NetworkExtensions.h"
#include "core/providers/binaries/BinaryProvider.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

namespace {
ConfigEditorNames bitcoinEditorNames() {
    return {QStringLiteral("Failed to load config: "), QStringLiteral("Failed to save config: "),
            QStringLiteral("Config parsing failed during editing (this is ok): ")};
}
} // namespace

BitcoinConfigEditorViewModel::BitcoinConfigEditorViewModel(QObject *parent)
    : ConfigEditorViewModel(bitcoinEditorNames(), parent), provider_(locator().get<BitcoinConfProvider>()),
      binaries_(locator().maybeGet<BinaryProvider>()) {
    watchProvider(provider_.get());
}

QString BitcoinConfigEditorViewModel::networkSection() const {
    return NetworkExtensions::toCoreNetwork(provider_->network());
}

bool BitcoinConfigEditorViewModel::isNetworkSectionKey(const QString &key) {
    static const QStringList keys{QStringLiteral("datadir"), QStringLiteral("port"), QStringLiteral("rpcport"),
                                  QStringLiteral("rpcbind"), QStringLiteral("bind")};
    return keys.contains(key);
}

std::optional<QString> BitcoinConfigEditorViewModel::currentValue(const QString &key) const {
    if (!working_) return std::nullopt;
    if (isNetworkSectionKey(key)) return working_->getEffectiveSetting(key, networkSection());
    return working_->globalSettings().value(key);
}

// Blank text counts as empty: three spaces remove the key, while any other text is passed to
// setSetting untrimmed. The line break check comes first, so a refused value leaves working_ and
// the typed text untouched.
void BitcoinConfigEditorViewModel::updateSetting(const QString &key, const std::optional<QString> &value,
                                                 const std::optional<QString> &section) {
    if (!working_) return;
    const QString text = value.value_or(QString());
    if (!acceptFieldValue(key, text)) return;
    if (!text.trimmed().isEmpty()) {
        working_->setSetting(key, text, section);
    } else {
        working_->removeSetting(key, section);
    }
    formChanged();
}

void BitcoinConfigEditorViewModel::updateOption(const QString &key, const std::optional<QString> &value) {
    // On signet, rpcport is written to the signet section, while a key outside the five is written
    // globally.
    updateSetting(key, value, isNetworkSectionKey(key) ? std::optional<QString>(networkSection()) : std::nullopt);
}

void BitcoinConfigEditorViewModel::applyPreset(ConfigPreset preset) {
    if (preset == ConfigPreset::custom) return;
    if (preset == ConfigPreset::defaultPreset) {
        working_ = BitcoinConfig::parse(provider_->getDefaultConfig());
    } else {
        if (!working_) return;
        // Read before the wipe below. The chain survives a preset, whatever the preset says about
        // it, because it is written back after the preset's pairs; if none was set, the provider's
        // network is used.
        const std::optional<QString> chain = working_->globalSettings().value(QStringLiteral("chain"));
        for (const QString &key : working_->globalSettings().keys()) working_->removeSetting(key);
        const SettingsMap pairs =
            ConfigPresets::getPresetSettings(preset, CoreConnectionSettings::fallbackCredentials().password);
        for (const auto &[key, value] : pairs.entries()) working_->setSetting(key, value);
        working_->setSetting(QStringLiteral("chain"), chain.value_or(networkSection()));
        const QString signet = QStringLiteral("signet");
        const SettingsMap signetPairs = ConfigPresets::signetSectionSettings();
        for (const auto &[key, value] : signetPairs.entries()) working_->setSetting(key, value, signet);
        // Written after the preset's pairs, so it replaces any zmqpubsequence among them.
        working_->setSetting(QStringLiteral("zmqpubsequence"), QLatin1String(ConfigPresets::kZmqSequence));
    }
    // workingReplaced does not call onEdited, so the preset set here stays until the next manual
    // change or reload.
    preset_ = preset;
    workingReplaced();
}

// The opener is taken by value so that it lives in the coroutine's frame while the save runs.
QCoro::Task<void> BitcoinConfigEditorViewModel::applyAndRestart(RestartPageOpener openRestartPage) {
    QPointer<BitcoinConfigEditorViewModel> self(this);
    if (hasUnsavedChanges()) {
        co_await saveConfig();
        if (!self || isDisposed()) co_return;
        // A failed save, or one refused because a field holds a bad value.
        if (errorText() || hasUnsavedChanges()) co_return;
    }
    if (!canRestart()) {
        log_->w(QStringLiteral("applyAndRestart: BinaryProvider not registered, skipping restart"));
        co_return;
    }
    co_await openRestartPage(kRestartMessage);
}

QString BitcoinConfigEditorViewModel::providerText() const { return provider_->getDefaultConfig(); }

QCoro::Task<void> BitcoinConfigEditorViewModel::providerWrite(QString text) { return provider_->writeConfig(text); }
