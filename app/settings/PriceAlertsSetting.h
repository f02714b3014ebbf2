#pragma once

#include "app/models/PriceAlert.h"
#include "core/settings/SettingValue.h"

#include <QList>

// "price_alerts": the price alerts as a JSON array of PriceAlert objects.
class PriceAlertsSetting : public SettingValue<PriceAlertsSetting, QList<PriceAlert>> {
public:
    static constexpr const char *kClassName = "PriceAlertsSetting";

    explicit PriceAlertsSetting(std::optional<QList<PriceAlert>> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("price_alerts"); }
    QList<PriceAlert> defaultValue() const { return {}; }
    // Nothing unless every element reads as a PriceAlert.
    std::optional<QList<PriceAlert>> fromJson(const QString &text) const;
    QString encode(const QList<PriceAlert> &v) const;
};
