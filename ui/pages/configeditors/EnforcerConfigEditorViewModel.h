#pragma once

#include "ui/pages/configeditors/ConfigEditorViewModel.h"
#include "ui/pages/configeditors/ConfigPresets.h"

#include <memory>

class BitcoinConfProvider;
class EnforcerConfProvider;

// The enforcer editor's state over EnforcerConfProvider: the shared editor
// state, two presets, the node-RPC warning with its sync, and the command-line
// preview. It also follows BitcoinConfProvider, whose network picks the
// Esplora hint and whose settings decide the warning.
class EnforcerConfigEditorViewModel : public ConfigEditorViewModel<EnforcerConfig> {
    Q_OBJECT
public:
    explicit EnforcerConfigEditorViewModel(QObject *parent = nullptr);

    EnforcerConfigPreset preset() const { return preset_; }
    std::optional<QString> currentValue(const QString &key) const;

    // A non-blank text sets the key; blank or none removes it.
    void updateSetting(const QString &key, const std::optional<QString> &value);
    void applyPreset(EnforcerConfigPreset preset);

    bool nodeRpcDiffers() const;
    // Has the daemon copy the node-RPC settings from bitcoin.conf, then
    // reloads (with unsaved edits: keeps them and reports the change).
    QCoro::Task<void> syncFromBitcoinCore();
    // "wardline-enforcer --a --b=c" from the provider's settings (not the
    // working copy); "(no args)" without arguments. Secrets masked unless shown.
    QString cliPreview() const;
    // The Esplora endpoint the url rows hint, none on networks without one.
    std::optional<QString> esploraHint() const;

protected:
    QString providerText() const override;
    QCoro::Task<void> providerWrite(QString text) override;
    void onEdited() override { preset_ = EnforcerConfigPreset::custom; }
    void onReloaded() override { preset_ = EnforcerConfigPreset::custom; }

private:
    const std::shared_ptr<EnforcerConfProvider> provider_;
    const std::shared_ptr<BitcoinConfProvider> bitcoin_;
    EnforcerConfigPreset preset_ = EnforcerConfigPreset::custom;
};
