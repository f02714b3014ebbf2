#pragma once

#include "ui/pages/configeditors/ConfigEditorViewModel.h"

#include <functional>
#include <memory>

class GenericSidechainConfProvider;

// What the sidechain editor needs of the product: its name (in titles and
// log lines), its registry key (the program in the command-line preview) and
// its node's default settings per settings network.
struct SidechainEditorProduct {
    QString name;
    QString registryKey;
    std::function<QString(const QString &network)> defaultConf;
};

// The sidechain node editor's state over GenericSidechainConfProvider: the
// shared editor state, a short settings panel derived from the product's
// signet defaults, "Reset to Default" and the command-line preview.
class SidechainConfEditorViewModel : public ConfigEditorViewModel<GenericAppConfig> {
    Q_OBJECT
public:
    static inline const QStringList kLogLevels{QStringLiteral("TRACE"), QStringLiteral("DEBUG"), QStringLiteral("INFO"),
                                               QStringLiteral("WARN"), QStringLiteral("ERROR")};

    explicit SidechainConfEditorViewModel(SidechainEditorProduct product, QObject *parent = nullptr);

    const SidechainEditorProduct &product() const { return product_; }
    // The label of an address key, none for other keys.
    static std::optional<QString> addressLabel(const QString &key);
    // The address keys among the reference settings (the product's signet
    // defaults), in their order: network addresses, then "mainchain-" ones.
    QStringList networkAddressKeys() const;
    QStringList mainchainKeys() const;

    // The settings network the provider reports.
    QString network() const;
    // The working value, else the reference value (empty without either).
    QString settingValue(const QString &key) const;
    bool headless() const;
    QString logLevel() const;
    bool hasLogLevelFile() const;
    QString logLevelFile() const;

    // A non-empty text (blanks included) sets the key, an empty one removes it.
    void updateSetting(const QString &key, const QString &value);
    // The provider's default settings for the current network, unsaved.
    void resetToDefault();
    // "<registry key> --a --b=c" from the provider's settings; "(no args)"
    // without arguments. Secrets masked unless shown.
    QString cliPreview() const;

protected:
    QString providerText() const override;
    QCoro::Task<void> providerWrite(QString text) override;

private:
    QStringList addressKeys(bool mainchain) const;

    const std::shared_ptr<GenericSidechainConfProvider> provider_;
    const SidechainEditorProduct product_;
    const GenericAppConfig reference_;
};
