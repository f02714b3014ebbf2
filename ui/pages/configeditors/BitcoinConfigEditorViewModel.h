#pragma once

#include "ui/pages/configeditors/ConfigEditorViewModel.h"
#include "ui/pages/configeditors/ConfigPresets.h"

#include <functional>
#include <memory>

class BinaryProvider;
class BitcoinConfProvider;

// The Bitcoin Core editor's state over BitcoinConfProvider: the shared editor
// state, presets, the five keys that live in the current network's section,
// and "Apply" (save, then the layer-1 restart page).
class BitcoinConfigEditorViewModel : public ConfigEditorViewModel<BitcoinConfig> {
    Q_OBJECT
public:
    // Shows the restart page with the message and completes when it closed.
    using RestartPageOpener = std::function<QCoro::Task<void>(QString message)>;
    static inline const QString kRestartMessage = QStringLiteral(
        "Bitcoin Core needs to restart for the new configuration to take effect. Existing chain data is kept.");

    // BitcoinConfProvider is required; BinaryProvider is optional (without
    // one, "Apply" only saves).
    explicit BitcoinConfigEditorViewModel(QObject *parent = nullptr);

    ConfigPreset preset() const { return preset_; }
    bool canRestart() const { return binaries_ != nullptr; }
    // The Bitcoin Core chain name of the provider's network ("signet", …).
    QString networkSection() const;
    static bool isNetworkSectionKey(const QString &key);

    // The value a form row shows: the network section's (else the global)
    // value for the five network keys, the global value for any other key.
    std::optional<QString> currentValue(const QString &key) const;

    // Writes one key: a non-empty text sets it, an empty one removes it; in
    // the named section when it is one of the four, else globally.
    void updateSetting(const QString &key, const std::optional<QString> &value,
                       const std::optional<QString> &section = std::nullopt);
    // updateSetting in the section the key lives in.
    void updateOption(const QString &key, const std::optional<QString> &value);
    void applyPreset(ConfigPreset preset);
    // Saves when something is unsaved, then opens the restart page.
    QCoro::Task<void> applyAndRestart(RestartPageOpener openRestartPage);

protected:
    QString providerText() const override;
    QCoro::Task<void> providerWrite(QString text) override;
    void onEdited() override { preset_ = ConfigPreset::custom; }
    void onReloaded() override { preset_ = ConfigPreset::custom; }

private:
    const std::shared_ptr<BitcoinConfProvider> provider_;
    const std::shared_ptr<BinaryProvider> binaries_;
    ConfigPreset preset_ = ConfigPreset::custom;
};
