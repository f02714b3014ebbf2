#pragma once

#include "app/models/PriceAlert.h"
#include "core/settings/SettingValue.h"

#include <QList>

// "price_alerts": the price alerts as a JSON array of PriceAlert objects.
class PriceAlertsSetting : public SettingValue<PriceAlertsSetting, QList<PriceAlert>> {
public:
    static constexpr const char *kClassName = "PriceAlertsSetting";

    // The alerts of a stored array that read, and whether every element did.
    struct Elements {
        QList<PriceAlert> kept;
        bool whole = true;
    };

    explicit PriceAlertsSetting(std::optional<QList<PriceAlert>> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("price_alerts"); }
    QList<PriceAlert> defaultValue() const { return {}; }
    // Element by element: one bad element costs only itself. Nothing for a
    // text that is no JSON array.
    static std::optional<Elements> readElements(const QString &text);
    std::optional<QList<PriceAlert>> fromJson(const QString &text) const;
    QString encode(const QList<PriceAlert> &v) const;
};
