#pragma once

#include "ui/theme/VeskBevel.h"
#include "ui/theme/VeskBoxDecoration.h"
#include "ui/theme/VeskColor.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// An OpenType feature a look applies to tabular text ("tnum" = 1).
struct VeskFontFeature {
    QString tag;
    int value = 1;
};

// The non-colour part of a look, shared by its light and dark palettes.
struct VeskChrome {
    qreal borderRadius = 6;
    qreal borderRadiusSmall = 2;
    qreal borderRadiusLarge = 12;
    std::optional<VeskBevel> bevel;          // bevelled looks only
    std::optional<QString> forcedFontFamily; // wins over every other family choice
    QString fontFamily;
    QString fontDisplayName;
    QList<VeskFontFeature> fontFeatures;
    bool filledInputs = false;
    bool terminal = false;
    std::function<VeskBoxDecoration(const VeskColor &)> panelDecoration;
    std::function<VeskBoxDecoration(const VeskColor &)> titleBarDecoration;
    std::optional<QColor> tooltipBackground;
    bool modernControls = false;
};
