/*
 * Builds the fixed table of looks, each joining two palette builders to one shared chrome, and
 * finds entries in it by style or id. The table is made on the first lookup and lives to the end
 * of the process, so references to its bundles stay valid. A chrome holds decorations as functions
 * of the palette, which lets one chrome serve light, dark and every primary. Palettes are made on
 * demand by palette() and kept in a small store that all bundles share.
 */
#include "ui/theme/VeskThemeBundle.h"

#include "ui/style/VeskStyleValues.h"
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskPalettes.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

VeskBoxDecoration plainTitleBar(const VeskColor &c) { return {c.surface, {}, {}, 0}; }

std::shared_ptr<const VeskChrome> veskChrome() {
    auto ch = std::make_shared<VeskChrome>();
    ch->borderRadius = VeskStyleValues::borderRadius;
    ch->borderRadiusSmall = VeskStyleValues::borderRadiusSmall;
    ch->borderRadiusLarge = VeskStyleValues::borderRadiusLarge;
    ch->fontFamily = VeskFonts::kInter;
    ch->fontDisplayName = QStringLiteral("Inter");
    ch->panelDecoration = [](const VeskColor &c) {
        return VeskBoxDecoration{c.background, {}, VeskBorder::all(c.border, 1), VeskStyleValues::borderRadiusLarge};
    };
    ch->titleBarDecoration = plainTitleBar;
    return ch;
}

std::shared_ptr<const VeskChrome> win95Chrome() {
    auto ch = std::make_shared<VeskChrome>();
    ch->borderRadius = 0;
    ch->borderRadiusSmall = 0;
    ch->borderRadiusLarge = 0;
    const VeskBevel bevel{veskArgb(0xFFFFFFFF), veskArgb(0xFF808080), 2};
    ch->bevel = bevel;
    // In VeskThemeData::fontFamily() a forced family wins over everything, so neither the family
    // set below nor the user's monospace choice shows in this look.
    ch->forcedFontFamily = QString::fromLatin1(VeskFonts::kVt323);
    ch->fontFamily = VeskFonts::kInter;
    ch->fontDisplayName = QStringLiteral("Inter");
    ch->filledInputs = true;
    // The bevel is captured by value because the function outlives this call. The palette is
    // ignored, so panels look the same for every primary.
    ch->panelDecoration = [bevel](const VeskColor &) {
        return VeskBoxDecoration{veskArgb(0xFFC0C0C0), {}, bevel.raised(), 0};
    };
    ch->titleBarDecoration = [](const VeskColor &) {
        VeskBoxDecoration d;
        d.horizontalGradient = {{0.0, veskArgb(0xFF000080)}, {1.0, veskArgb(0xFF1084D0)}};
        return d;
    };
    ch->tooltipBackground = veskArgb(0xFFFFFFE3);
    return ch;
}

std::shared_ptr<const VeskChrome> ysselChrome() {
    auto ch = std::make_shared<VeskChrome>();
    ch->borderRadius = 4;
    ch->borderRadiusSmall = 3;
    ch->borderRadiusLarge = 8;
    // Forced for all text, so monospace and ordinary text come out in the same family.
    ch->forcedFontFamily = QString::fromLatin1(VeskFonts::kIbmPlexMono);
    ch->fontFamily = VeskFonts::kInter;
    ch->fontDisplayName = QStringLiteral("Inter");
    ch->terminal = true;
    // Panels keep the kit's large radius, not the look's own.
    ch->panelDecoration = [](const VeskColor &c) {
        return VeskBoxDecoration{c.surface, {}, VeskBorder::all(c.border, 1), VeskStyleValues::borderRadiusLarge};
    };
    ch->titleBarDecoration = [](const VeskColor &c) {
        // The line under the bar is a fixed colour, not one from the palette: it stays the same in
        // light and dark.
        return VeskBoxDecoration{c.background, {}, VeskBorder::bottomOnly(veskArgb(0xFFE8A84A), 1.5), 0};
    };
    ch->tooltipBackground = veskArgb(0xFF0D0D0F);
    return ch;
}

std::shared_ptr<const VeskChrome> dorvaneV2Chrome() {
    auto ch = std::make_shared<VeskChrome>();
    ch->borderRadius = 6;
    ch->borderRadiusSmall = 4;
    ch->borderRadiusLarge = 8;
    ch->fontFamily = VeskFonts::kSpecialGothic;
    ch->fontDisplayName = QStringLiteral("Special Gothic");
    // The OpenType feature for tabular figures: digits share one width, so columns of numbers line
    // up.
    ch->fontFeatures = {VeskFontFeature{QStringLiteral("tnum"), 1}};
    ch->panelDecoration = [](const VeskColor &c) {
        // The 8 repeats borderRadiusLarge above and is not read from it; changing one leaves the
        // other as it was.
        return VeskBoxDecoration{c.surface, {}, VeskBorder::all(c.border, 1), 8};
    };
    ch->titleBarDecoration = plainTitleBar;
    ch->modernControls = true;
    return ch;
}

} // namespace

std::shared_ptr<const VeskColor> VeskThemeBundle::palette(const QColor &primary, bool isLight) const {
    // A look without a dark palette falls back to its light one: Windows 95 asked for dark has
    // supportsDark false and takes lightPalette.
    const PaletteBuilder build = (supportsDark && !isLight) ? darkPalette : lightPalette;
    // Each palette works out its shades' contrast, and views repaint for a
    // palette object they have not drawn: one object per builder and primary,
    // so that making a look again (the Mode button's System when the desktop
    // already has that brightness) costs neither. A handful of looks are ever
    // made; the cap only bounds a program that keeps changing its primary.
    struct Made {
        // Compared as a function pointer, so two bundles naming the same builder would share
        // entries.
        PaletteBuilder build;
        QColor primary;
        std::shared_ptr<const VeskColor> palette;
    };
    static QMutex lock;
    static std::vector<Made> made;
    constexpr std::size_t kKept = 32;
    // Held while the palette is built too, so two threads asking for the same look get one object.
    // A builder must not call palette() itself: the mutex is not recursive.
    const QMutexLocker locked(&lock);
    for (const Made &m : made)
        if (m.build == build && m.primary == primary) return m.palette;
    // The oldest made goes first, however recently it was used: a 33rd pair drops the first. Views
    // holding that palette keep it alive through their own pointer, but asking for it again makes
    // a new object, which differsForViews() counts as a change.
    if (made.size() == kKept) made.erase(made.begin());
    made.push_back({build, primary, std::make_shared<const VeskColor>(build(primary))});
    return made.back().palette;
}

const std::vector<VeskThemeBundle> &veskThemeBundles() {
    static const std::vector<VeskThemeBundle> bundles{
        {VeskThemeStyle::vesk, QStringLiteral("Vesk"), &VeskPalettes::veskLight, &VeskPalettes::veskDark, true,
         veskChrome()},
        {VeskThemeStyle::win95, QStringLiteral("Windows 95"), &VeskPalettes::win95, &VeskPalettes::win95, false,
         win95Chrome()},
        {VeskThemeStyle::yssel, QStringLiteral("Yssel"), &VeskPalettes::ysselLight, &VeskPalettes::ysselDark, true,
         ysselChrome()},
        {VeskThemeStyle::dorvaneV2, QStringLiteral("Dorvane v2"), &VeskPalettes::dorvaneV2Light,
         &VeskPalettes::dorvaneV2Dark, true, dorvaneV2Chrome()},
    };
    return bundles;
}

const VeskThemeBundle &veskBundleFor(VeskThemeStyle style) {
    const VeskThemeBundle *fallback = nullptr;
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        if (b.style == style) return b;
        if (b.style == VeskThemeStyle::dorvaneV2) fallback = &b;
    }
    // Set only because the table has a Dorvane v2 entry; that entry must stay for this to be
    // valid.
    return *fallback;
}

const VeskThemeBundle &veskBundleForId(const QString &id) {
    for (const VeskThemeBundle &b : veskThemeBundles())
        if (b.id() == id) return b;
    return veskBundleFor(VeskThemeStyle::dorvaneV2);
}
