#pragma once

#include "core/settings/SettingValue.h"

// The scale among 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75 and 2.0 nearest to x;
// a tie goes to the smaller one, NaN gives 2.0 and an infinite x 0.8.
double nearestVeskFontScale(double x);

// "font_scale": the text scale, always one of the allowed scales once read.
class FontScaleSetting : public SettingValue<FontScaleSetting, double> {
public:
    static constexpr const char *kClassName = "FontScaleSetting";

    explicit FontScaleSetting(std::optional<double> v = std::nullopt) : SettingValue(v) {}

    QString key() const { return QStringLiteral("font_scale"); }
    double defaultValue() const { return 1.0; }
    // A number (as text) snapped to the nearest allowed scale.
    std::optional<double> fromJson(const QString &text) const;
    // The shortest text that reads back as v, with ".0" on whole numbers.
    QString encode(double v) const;
    double normalized(double v) const { return nearestVeskFontScale(v); }
};
