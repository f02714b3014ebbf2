#pragma once

#include "core/models/LookEnums.h"
#include "ui/theme/VeskChrome.h"
#include "ui/theme/VeskColor.h"

#include <memory>
#include <vector>

// One selectable look: its style, the name shown to the user, its palette
// builders and its chrome.
struct VeskThemeBundle {
    using PaletteBuilder = VeskColor (*)(const QColor &primary);

    VeskThemeStyle style;
    QString label;
    PaletteBuilder lightPalette;
    PaletteBuilder darkPalette;
    bool supportsDark;
    std::shared_ptr<const VeskChrome> chrome;

    // The style's value name, as the settings keep it.
    QString id() const { return toName(style); }
    // The palette, the dark one only when the look has one and dark is asked
    // for; one object per builder and primary.
    std::shared_ptr<const VeskColor> palette(const QColor &primary, bool isLight) const;
};

// The registered looks in their fixed order: vesk, win95, yssel, dorvaneV2.
const std::vector<VeskThemeBundle> &veskThemeBundles();
// The bundle of a style; an unregistered style gives the Dorvane v2 look.
const VeskThemeBundle &veskBundleFor(VeskThemeStyle style);
// The first bundle whose id equals `id` exactly; no match gives the Dorvane v2 look.
const VeskThemeBundle &veskBundleForId(const QString &id);
