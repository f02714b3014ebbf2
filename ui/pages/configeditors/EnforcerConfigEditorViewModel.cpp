/*
 * Holds the state of the enforcer editor between the option rows and the configuration provider.
 * Form edits and presets change working_, the parsed working copy, and then tell the shared base
 * class through formChanged or workingReplaced. Loading and saving go through provider_. Bitcoin
 * Core's provider is followed as well, because a change there can alter the warning and the
 * Esplora hint without any edit here.
 */
#include "ui/pages/configeditors/EnforcerConfigEditorViewModel.h"

#include "core/models/ConfigMask.h"
#include "core/providers/config/BitcoinConfProvider.h"
#include "core/providers/config/EnforcerConfProvider.h"
#include "core/utils/ServiceLocator.h"

#include <QPointer>

namespace {
ConfigEditorNames enforcerEditorNames() {
    return {QStringLiteral("Failed to load enforcer config: "), QStringLiteral("Failed to save enforcer config: "),
            QStringLiteral("Enforcer config parsing failed during editing (this is ok): ")};
}
} // namespace

EnforcerConfigEditorViewModel::EnforcerConfigEditorViewModel(QObject *parent)
    : ConfigEditorViewModel(enforcerEditorNames(), parent), provider_(locator().get<EnforcerConfProvider>()),
      bitcoin_(locator().get<BitcoinConfProvider>()) {
    watchProvider(provider_.get());
    // The warning and the Esplora hint follow Bitcoin Core's configuration.
    connect(bitcoin_.get(), &ChangeNotifier::changed, this, [this] { notifyListeners(); });
}

std::optional<QString> EnforcerConfigEditorViewModel::currentValue(const QString &key) const {
    if (!working_) return std::nullopt;
    return working_->getSetting(key);
}

// Does nothing without a working copy, or when acceptFieldValue refuses the text; in both cases
// the stored setting stays as it was.
void EnforcerConfigEditorViewModel::updateSetting(const QString &key, const std::optional<QString> &value) {
    if (!working_) return;
    const QString text = value.value_or(QString());
    if (!acceptFieldValue(key, text)) return;
    // Trimming serves the blank test alone. A text such as " a " is handed on with its spaces,
    // while "  " removes the key just as a missing value does.
    if (!text.trimmed().isEmpty()) {
        working_->setSetting(key, text);
    } else {
        working_->removeSetting(key);
    }
    formChanged();
}

void EnforcerConfigEditorViewModel::applyPreset(EnforcerConfigPreset preset) {
    // Custom stands for "no preset", so choosing it changes neither the settings nor preset_.
    if (preset == EnforcerConfigPreset::custom) return;
    if (preset == EnforcerConfigPreset::defaultPreset) {
        // Parsed afresh from the default text, so this preset also works when no working copy
        // exists yet, unlike the one below.
        working_ = EnforcerConfig::parse(provider_->getDefaultConfig());
    } else {
        if (!working_) return;
        // Clears the old settings first; otherwise a key that the preset does not name would keep
        // its previous value.
        for (const QString &key : working_->settings().keys()) working_->removeSetting(key);
        const SettingsMap pairs = EnforcerConfigPresets::getPresetSettings(preset);
        for (const auto &[key, value] : pairs.entries()) working_->setSetting(key, value);
    }
    preset_ = preset;
    workingReplaced();
}

bool EnforcerConfigEditorViewModel::nodeRpcDiffers() const { return provider_->nodeRpcDiffers(); }

QCoro::Task<void> EnforcerConfigEditorViewModel::syncFromBitcoinCore() {
    // The editor can be closed while the sync is awaited. The guarded pointer must be tested
    // before any member is touched, and isDisposed covers a model that still exists but has been
    // shut down.
    QPointer<EnforcerConfigEditorViewModel> self(this);
    co_await provider_->syncNodeRpcFromBitcoinConf();
    if (!self || isDisposed()) co_return;
    // Tested after the await, so edits typed while the sync was running are kept too. Reloading
    // here would throw them away.
    if (hasUnsavedChanges()) {
        // The provider's change has already raised the outside-change banner.
        notifyListeners();
        co_return;
    }
    co_await loadConfig();
}

QString EnforcerConfigEditorViewModel::cliPreview() const {
    QStringList args = provider_->getCliArgs();
    if (args.isEmpty()) return QStringLiteral("(no args)");
    // Masks the separate arguments before they are joined, while the bounds of each one are still
    // known.
    if (!secretsShown()) args = ConfigMask::maskCliArgs(args);
    return QStringLiteral("wardline-enforcer ") + args.join(QLatin1Char(' '));
}

std::optional<QString> EnforcerConfigEditorViewModel::esploraHint() const {
    return EnforcerConfProvider::getEsploraUrlForNetwork(bitcoin_->network());
}

QString EnforcerConfigEditorViewModel::providerText() const { return provider_->getDefaultConfig(); }

QCoro::Task<void> EnforcerConfigEditorViewModel::providerWrite(QString text) { return provider_->writeConfig(text); }
