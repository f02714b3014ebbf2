#pragma once

#include "core/models/HomepageConfiguration.h"
#include "core/settings/SettingValue.h"

#include <QStringList>

// "<registry key>_homepage_configuration": a sidechain's dashboard layout as
// the compact JSON text of its configuration. The default is the product's
// default cards, made now. Text that is not a usable layout reads as nothing.
class SidechainHomepageSetting : public SettingValue<SidechainHomepageSetting, HomepageConfiguration> {
public:
    static constexpr const char *kClassName = "SidechainHomepageSetting";

    SidechainHomepageSetting(QString registryKey, QStringList defaultWidgets,
                             std::optional<HomepageConfiguration> v = std::nullopt)
        : SettingValue(std::move(v)), registryKey_(std::move(registryKey)), defaultWidgets_(std::move(defaultWidgets)) {
    }

    QString key() const { return registryKey_ + QStringLiteral("_homepage_configuration"); }
    // The default cards in order, without sizes, made now.
    HomepageConfiguration defaultValue() const;
    std::optional<HomepageConfiguration> fromJson(const QString &text) const;
    QString encode(const HomepageConfiguration &v) const { return v.toJson(); }

private:
    QString registryKey_;
    QStringList defaultWidgets_;
};
