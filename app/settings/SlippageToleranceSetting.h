#pragma once

#include "core/settings/SettingValue.h"

// "amm_slippage_tolerance": the AMM's slippage tolerance in percent.
class SlippageToleranceSetting : public SettingValue<SlippageToleranceSetting, double> {
public:
    static constexpr const char *kClassName = "SlippageToleranceSetting";

    explicit SlippageToleranceSetting(std::optional<double> v = std::nullopt) : SettingValue(v) {}

    QString key() const { return QStringLiteral("amm_slippage_tolerance"); }
    double defaultValue() const { return 0.5; }
    // A finite decimal number; "nan", "inf" and anything else give nothing.
    std::optional<double> fromJson(const QString &text) const;
    // The shortest decimal text that reads back as v, with at least one
    // decimal place ("0.5", "1.0").
    QString encode(double v) const;
};
