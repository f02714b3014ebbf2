/*
 * Builds complete colour sets by value: a builder fills a fresh VeskColor with literals, then
 * hands it to readable(), which shifts the weaker text roles until they contrast enough with the
 * palette's main fills. The literals of those roles are therefore starting points, and the
 * returned shade can differ from the one written here. The two Vesk builders also weave in the
 * caller's primary colour and fit the primary button's caption to it, while the other five ignore
 * the argument. No state is kept between calls. A role added to VeskColor needs a value in all
 * seven builders, set before the call to readable().
 */
#include "ui/theme/VeskPalettes.h"

#include "ui/theme/VeskContrast.h"

// The seven palettes of the four looks, every role in role order.

namespace {
// Text read at 4.5:1 on every fill of its palette: a text role below that on
// one of them takes the nearest shade that reaches it (0xFF71717A, Vesk
// dark's unselected tabs, read 3.1:1 on its surface; the orange of warning
// texts, 2.3:1 on the light looks' white). A button's caption
// reads on its own fill the same way.
VeskColor readable(VeskColor c) {
    // Pointers to members let one loop read and rewrite seven different fields of the local copy.
    // Each fill starts from the shade the fill before it left, so the corrections add up over
    // background, surface, surfaceSecondary and popover. The strictest fill decides the outcome:
    // in a light palette the darkest one, in a dark palette the lightest. Roles missing from this
    // list, such as text, primary, icon, linkButtonText and tabSelected, keep their literals, so
    // those have to be legible as written.
    for (QColor VeskColor::*role :
         {&VeskColor::textSecondary, &VeskColor::textTertiary, &VeskColor::textMuted, &VeskColor::textHint,
          &VeskColor::tabUnselected, &VeskColor::error, &VeskColor::orangeText})
        for (const QColor &fill : {c.background, c.surface, c.surfaceSecondary, c.popover})
            c.*role = VeskContrast::nearestShade(c.*role, fill, VeskContrast::kText);
    // This caption sits on its own button, so it is fitted to that single fill and not to the page
    // fills. The hover fill is not consulted. Vesk light's 0xFFFAFAFA on 0xFFDC2626 reads about
    // 4.6:1 and needs no shift.
    c.destructiveButtonText =
        VeskContrast::nearestShade(c.destructiveButtonText, c.destructiveButtonBackground, VeskContrast::kText);
    return c;
}
} // namespace

// Light Vesk palette. The caller's colour goes unchanged into primary and the primary button's
// fill, and readable() does not touch it; only the caption on that button adapts to it.
VeskColor VeskPalettes::veskLight(const QColor &primary) {
    VeskColor c;
    c.background = veskArgb(0xFFFFFFFFu);
    c.surface = veskArgb(0xFFF4F4F5u);
    c.popover = veskArgb(0xFFFFFFFFu);
    c.surfaceSecondary = veskArgb(0xFFE7E7E7u);
    c.border = veskArgb(0xFFE4E4E7u);
    c.divider = veskArgb(0xFFE4E4E7u);
    c.shadow = veskWithOpacity(veskArgb(0xFF000000u), 0.06);
    c.text = veskArgb(0xFF09090Bu);
    // Passes on white at about 4.8:1 but reads only about 3.9:1 on surfaceSecondary (0xFFE7E7E7),
    // so readable() returns a darker grey than this. textHint and tabUnselected start from the
    // same value and are shifted for the same reason.
    c.textSecondary = veskArgb(0xFF71717Au);
    c.textTertiary = veskArgb(0xFF6B7280u);
    // Darker than 0xFFC1C1C1, which the neutral status dot all but lost on the pill.
    c.textMuted = veskArgb(0xFF848484u);
    c.primary = primary;
    c.icon = veskArgb(0xFF3C3B3Bu);
    c.error = veskArgb(0xFFFF0000u);
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFF0D7FFFu);
    c.orange = veskArgb(0xFFF7931Eu);
    c.orangeText = veskArgb(0xFFF7931Eu);
    c.orangeBackground = veskArgb(0xFFFFEFDDu);
    c.calloutBackground = veskArgb(0xFFE7E7E7u);
    // Translucent, so the chip takes its tone from what lies under it: 0xC1 at 0.21 over white
    // comes out near 0xF2.
    c.chipBackground = veskWithOpacity(veskArgb(0xFFC1C1C1u), 0.21);
    c.primaryButtonBackground = primary;
    // The caption on the user's accent: near-white unless the accent is too light for it.
    c.primaryButtonText = VeskContrast::nearestShade(veskArgb(0xFFFAFAFAu), primary, VeskContrast::kText);
    c.primaryButtonHover = veskWithOpacity(primary, 0.9);
    c.secondaryButtonBackground = veskArgb(0xFFF4F4F5u);
    c.secondaryButtonText = veskArgb(0xFF18181Bu);
    c.secondaryButtonHover = veskWithOpacity(veskArgb(0xFFF4F4F5u), 0.9);
    c.destructiveButtonBackground = veskArgb(0xFFDC2626u);
    c.destructiveButtonText = veskArgb(0xFFFAFAFAu);
    // The hover colours made with 0.9 let a tenth of the backdrop through instead of naming a new
    // shade. Over the white page the 0x26 channels of this red rise to about 0x3C, so the button
    // looks slightly paler.
    c.destructiveButtonHover = veskWithOpacity(veskArgb(0xFFDC2626u), 0.9);
    c.outlineButtonText = veskArgb(0xFF09090Bu);
    c.outlineButtonBorder = veskArgb(0xFFE4E4E7u);
    c.outlineButtonHover = veskArgb(0xFFF4F4F5u);
    c.iconButtonText = veskArgb(0xFF09090Bu);
    c.ghostButtonHover = veskArgb(0xFFF4F4F5u);
    c.linkButtonText = veskArgb(0xFF18181Bu);
    c.tabSelected = veskArgb(0xFF09090Bu);
    c.textHint = veskArgb(0xFF71717Au);
    c.tabUnselected = veskArgb(0xFF71717Au);
    return readable(c);
}

// Dark Vesk palette. Its lightest main fill is surfaceSecondary, the slate, which makes that the
// one its text roles have to beat: textSecondary clears it at about 4.5:1 with almost no room, so
// a lighter slate would start shifting that grey too.
VeskColor VeskPalettes::veskDark(const QColor &primary) {
    VeskColor c;
    c.background = veskArgb(0xFF09090Bu);
    c.surface = veskArgb(0xFF27272Au);
    c.popover = veskArgb(0xFF2D2D2Du);
    // A dark slate (was 0xFF64748B): secondary text on pills and segments reads on it.
    c.surfaceSecondary = veskArgb(0xFF333C47u);
    c.border = veskArgb(0xFF27272Au);
    c.divider = veskArgb(0xFF27272Au);
    // A white shadow at low opacity, since a black one would hardly show against the near-black
    // page.
    c.shadow = veskWithOpacity(veskArgb(0xFFFFFFFFu), 0.06);
    c.text = veskArgb(0xFFFAFAFAu);
    // Lighter than 0xFF71717A, which no dark fill of this palette carried legibly.
    c.textSecondary = veskArgb(0xFFA4A4AAu);
    c.textTertiary = veskArgb(0xFF8A8F98u);
    // Lighter than 0xFF4D4F69, so the neutral status dot shows on the page and on pills.
    c.textMuted = veskArgb(0xFF8083A2u);
    c.primary = primary;
    c.icon = veskWithOpacity(veskArgb(0xFFFFFFFFu), 0.8);
    c.error = veskArgb(0xFFFF0000u);
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFF0D7FFFu);
    c.orange = veskArgb(0xFFF7931Eu);
    c.orangeText = veskArgb(0xFFF7931Eu);
    c.orangeBackground = veskArgb(0xFFFFEFDDu);
    c.calloutBackground = veskArgb(0xFF64748Bu);
    c.chipBackground = veskArgb(0xFF3C3B3Bu);
    c.primaryButtonBackground = primary;
    // Starts from near-black, where the light palette starts from near-white, so a bright accent
    // keeps a dark caption. A black accent would give about 1.2:1 with this start, and the caption
    // then has to move to a lighter shade.
    c.primaryButtonText = VeskContrast::nearestShade(veskArgb(0xFF18181Bu), primary, VeskContrast::kText);
    c.primaryButtonHover = veskWithOpacity(primary, 0.9);
    c.secondaryButtonBackground = veskArgb(0xFF27272Au);
    c.secondaryButtonText = veskArgb(0xFFFAFAFAu);
    c.secondaryButtonHover = veskWithOpacity(veskArgb(0xFF27272Au), 0.9);
    c.destructiveButtonBackground = veskArgb(0xFF7F1D1Du);
    c.destructiveButtonText = veskArgb(0xFFFEF2F2u);
    // Not the resting fill faded, as in the light palette, but a brighter red of its own. A change
    // to destructiveButtonBackground therefore does not carry over to the hover.
    c.destructiveButtonHover = veskWithOpacity(veskArgb(0xFFDC2626u), 0.9);
    c.outlineButtonText = veskArgb(0xFFFAFAFAu);
    c.outlineButtonBorder = veskArgb(0xFF27272Au);
    c.outlineButtonHover = veskArgb(0xFF27272Au);
    c.iconButtonText = veskArgb(0xFFFAFAFAu);
    c.ghostButtonHover = veskArgb(0xFF27272Au);
    c.linkButtonText = veskArgb(0xFFFAFAFAu);
    c.tabSelected = veskArgb(0xFFFAFAFAu);
    c.textHint = veskArgb(0xFFA1A1AAu);
    // About 2.3:1 on the slate, so the unselected tab comes out of readable() clearly lighter than
    // this literal.
    c.tabUnselected = veskArgb(0xFF71717Au);
    return readable(c);
}

// The argument is unnamed because the accent is fixed at 0xFF000080. Nearly every fill is the same
// grey face, and the button hovers repeat the resting fills, so hovering changes no button colour
// here.
VeskColor VeskPalettes::win95(const QColor &) {
    VeskColor c;
    c.background = veskArgb(0xFFC0C0C0u);
    c.surface = veskArgb(0xFFC0C0C0u);
    c.popover = veskArgb(0xFFC0C0C0u);
    c.surfaceSecondary = veskArgb(0xFFFFFFFFu);
    c.border = veskArgb(0xFF808080u);
    c.divider = veskArgb(0xFF808080u);
    c.shadow = veskWithOpacity(veskArgb(0xFF000000u), 0.25);
    c.text = veskArgb(0xFF000000u);
    c.textSecondary = veskArgb(0xFF404040u);
    // Grey text and marks darker than the 0xFF808080 edge colour, which the grey face swallowed.
    c.textTertiary = veskArgb(0xFF4F4F4Fu);
    // Reads about 3.0:1 on the grey face, so readable() darkens it further. The 0xFF4F4F4F of
    // textTertiary just reaches 4.5:1 and stays as it is.
    c.textMuted = veskArgb(0xFF696969u);
    c.primary = veskArgb(0xFF000080u);
    c.icon = veskArgb(0xFF000000u);
    // A dark red (was 0xFFFF0000): pure red is unreadable on the grey face.
    c.error = veskArgb(0xFFA30000u);
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFF000080u);
    c.orange = veskArgb(0xFFF7931Eu);
    // About 1.3:1 on the grey face, the largest shift in this palette: the returned orangeText is
    // far darker than orange, which keeps this literal for marks.
    c.orangeText = veskArgb(0xFFF7931Eu);
    c.orangeBackground = veskArgb(0xFFFFEFDDu);
    c.calloutBackground = veskArgb(0xFFC0C0C0u);
    c.chipBackground = veskArgb(0xFFC0C0C0u);
    c.primaryButtonBackground = veskArgb(0xFFC0C0C0u);
    c.primaryButtonText = veskArgb(0xFF000000u);
    c.primaryButtonHover = veskArgb(0xFFC0C0C0u);
    c.secondaryButtonBackground = veskArgb(0xFFC0C0C0u);
    c.secondaryButtonText = veskArgb(0xFF000000u);
    c.secondaryButtonHover = veskArgb(0xFFC0C0C0u);
    c.destructiveButtonBackground = veskArgb(0xFFC0C0C0u);
    c.destructiveButtonText = veskArgb(0xFF800000u);
    c.destructiveButtonHover = veskArgb(0xFFC0C0C0u);
    c.outlineButtonText = veskArgb(0xFF000000u);
    c.outlineButtonBorder = veskArgb(0xFF808080u);
    c.outlineButtonHover = veskArgb(0xFFC0C0C0u);
    c.iconButtonText = veskArgb(0xFF000000u);
    c.ghostButtonHover = veskArgb(0xFFC0C0C0u);
    c.linkButtonText = veskArgb(0xFF000080u);
    c.tabSelected = veskArgb(0xFF000000u);
    c.textHint = veskArgb(0xFF404040u);
    c.tabUnselected = veskArgb(0xFF4F4F4Fu);
    return readable(c);
}

// Only two distinct main fills exist here: background equals surfaceSecondary, and surface equals
// popover. The second pair is the darker one and so sets the limit for text.
VeskColor VeskPalettes::ysselLight(const QColor &) {
    VeskColor c;
    c.background = veskArgb(0xFFF7F7F4u);
    c.surface = veskArgb(0xFFEEEEEBu);
    c.popover = veskArgb(0xFFEEEEEBu);
    c.surfaceSecondary = veskArgb(0xFFF7F7F4u);
    c.border = veskArgb(0xFFDADAD6u);
    c.divider = veskArgb(0xFFDADAD6u);
    c.shadow = veskWithOpacity(veskArgb(0xFF000000u), 0.06);
    c.text = veskArgb(0xFF09090Bu);
    c.textSecondary = veskArgb(0xFF3F3F46u);
    c.textTertiary = veskArgb(0xFF52525Bu);
    c.textMuted = veskArgb(0xFF52525Bu);
    // The accent darkened from 0xFFE8A84A: on the light palette it is text (captions,
    // links, the selected tab), which the pale amber did not carry.
    c.primary = veskArgb(0xFF956113u);
    c.icon = veskArgb(0xFF3F3F46u);
    c.error = veskArgb(0xFFD90C0Cu); // was 0xFFF77070, too pale for error lines
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFFBD7A18u); // a mark, not text: dark enough to show
    c.orange = veskArgb(0xFFF7931Eu);
    c.orangeText = veskArgb(0xFFF7931Eu);
    c.orangeBackground = veskArgb(0xFFFFEFDDu);
    c.calloutBackground = veskArgb(0xFFEEEEEBu);
    c.chipBackground = veskWithOpacity(veskArgb(0xFFDADAD6u), 0.6);
    // The button keeps the pale amber that primary gave up, so this palette holds two ambers: the
    // pale one as a fill, and 0xFF956113 for text, links and the selected tab. The darker one
    // reads about 4.5:1 on surface, and readable() does not adjust it.
    c.primaryButtonBackground = veskArgb(0xFFE8A84Au);
    c.primaryButtonText = veskArgb(0xFFF7F7F4u);
    c.primaryButtonHover = veskWithOpacity(veskArgb(0xFFE8A84Au), 0.9);
    c.secondaryButtonBackground = veskArgb(0xFFEEEEEBu);
    c.secondaryButtonText = veskArgb(0xFF09090Bu);
    c.secondaryButtonHover = veskWithOpacity(veskArgb(0xFFEEEEEBu), 0.9);
    c.destructiveButtonBackground = veskArgb(0xFFF77070u);
    // About 2.6:1 on the pale red fill, so the caption that leaves readable() is not this
    // near-white.
    c.destructiveButtonText = veskArgb(0xFFF7F7F4u);
    c.destructiveButtonHover = veskWithOpacity(veskArgb(0xFFF77070u), 0.9);
    c.outlineButtonText = veskArgb(0xFF3F3F46u);
    c.outlineButtonBorder = veskArgb(0xFFD0D0CCu);
    c.outlineButtonHover = veskArgb(0xFFEEEEEBu);
    c.iconButtonText = veskArgb(0xFF3F3F46u);
    c.ghostButtonHover = veskArgb(0xFFEEEEEBu);
    c.linkButtonText = veskArgb(0xFF956113u);
    c.tabSelected = veskArgb(0xFF956113u);
    c.textHint = veskArgb(0xFF52525Bu);
    c.tabUnselected = veskArgb(0xFF52525Bu);
    return readable(c);
}

// Dark counterpart of ysselLight(). The pale amber serves here as text and as fill alike, since it
// reads above 9:1 on these near-black fills.
VeskColor VeskPalettes::ysselDark(const QColor &) {
    VeskColor c;
    c.background = veskArgb(0xFF0A0A0Cu);
    c.surface = veskArgb(0xFF0D0D0Fu);
    c.popover = veskArgb(0xFF0D0D0Fu);
    c.surfaceSecondary = veskArgb(0xFF0A0A0Cu);
    c.border = veskArgb(0xFF1F1F23u);
    c.divider = veskArgb(0xFF1F1F23u);
    c.shadow = veskWithOpacity(veskArgb(0xFF000000u), 0.5);
    c.text = veskArgb(0xFFFAFAFAu);
    c.textSecondary = veskArgb(0xFFA1A1AAu);
    // About 4.0:1 on surface, slightly short, so readable() lightens it a little. textMuted,
    // textHint and tabUnselected begin with the same grey and go through the same steps, so the
    // four stay equal.
    c.textTertiary = veskArgb(0xFF71717Au);
    c.textMuted = veskArgb(0xFF71717Au);
    c.primary = veskArgb(0xFFE8A84Au);
    c.icon = veskArgb(0xFFA1A1AAu);
    c.error = veskArgb(0xFFF77070u);
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFFE8A84Au);
    c.orange = veskArgb(0xFFF7931Eu);
    c.orangeText = veskArgb(0xFFF7931Eu);
    c.orangeBackground = veskArgb(0xFFFFEFDDu);
    c.calloutBackground = veskArgb(0xFF0D0D0Fu);
    c.chipBackground = veskArgb(0xFF1F1F23u);
    c.primaryButtonBackground = veskArgb(0xFFE8A84Au);
    c.primaryButtonText = veskArgb(0xFF0A0A0Cu);
    c.primaryButtonHover = veskWithOpacity(veskArgb(0xFFE8A84Au), 0.9);
    c.secondaryButtonBackground = veskArgb(0xFF0D0D0Fu);
    c.secondaryButtonText = veskArgb(0xFFFAFAFAu);
    c.secondaryButtonHover = veskWithOpacity(veskArgb(0xFF0D0D0Fu), 0.9);
    c.destructiveButtonBackground = veskArgb(0xFFF77070u);
    c.destructiveButtonText = veskArgb(0xFF0A0A0Cu);
    c.destructiveButtonHover = veskWithOpacity(veskArgb(0xFFF77070u), 0.9);
    c.outlineButtonText = veskArgb(0xFFA1A1AAu);
    c.outlineButtonBorder = veskArgb(0xFF27272Au);
    c.outlineButtonHover = veskArgb(0xFF0D0D0Fu);
    c.iconButtonText = veskArgb(0xFFA1A1AAu);
    c.ghostButtonHover = veskArgb(0xFF0D0D0Fu);
    c.linkButtonText = veskArgb(0xFFE8A84Au);
    c.tabSelected = veskArgb(0xFFE8A84Au);
    c.textHint = veskArgb(0xFF71717Au);
    c.tabUnselected = veskArgb(0xFF71717Au);
    return readable(c);
}

// Light palette whose strictest fill is surfaceSecondary (0xFFEBEBF0). The grey 0xFF717173 passes
// on white and on the page but reads about 4.1:1 there, so the text roles that use it are
// darkened.
VeskColor VeskPalettes::dorvaneV2Light(const QColor &) {
    VeskColor c;
    c.background = veskArgb(0xFFF7F7F7u);
    c.surface = veskArgb(0xFFFFFFFFu);
    c.popover = veskArgb(0xFFFFFFFFu);
    c.surfaceSecondary = veskArgb(0xFFEBEBF0u);
    c.border = veskArgb(0xFFE2E2E7u);
    c.divider = veskArgb(0xFFEBEBF0u);
    c.shadow = veskWithOpacity(veskArgb(0xFF000000u), 0.18);
    c.text = veskArgb(0xFF1F1F1Fu);
    c.textSecondary = veskArgb(0xFF717173u);
    c.textTertiary = veskArgb(0xFF717173u);
    c.textMuted = veskArgb(0xFF717173u);
    // A deeper orange than 0xFFF7931E, so the accent reads as text and white reads on it.
    c.primary = veskArgb(0xFFAA5F06u);
    // Shares its literal with the grey text roles but is outside readable()'s list, so icons keep
    // this grey and end up a little lighter than the text beside them.
    c.icon = veskArgb(0xFF717173u);
    c.error = veskArgb(0xFFFF0000u);
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFF0D7FFFu);
    c.orange = veskArgb(0xFFF7931Eu);
    c.orangeText = veskArgb(0xFFF7931Eu);
    c.orangeBackground = veskArgb(0xFFFFEFDDu);
    c.calloutBackground = veskArgb(0xFFFFFFFFu);
    c.chipBackground = veskArgb(0xFFF4F5F6u);
    // Slightly lighter than primary. White on it reads about 4.5:1 with hardly any room, and
    // readable() does not check this pair, so a lighter fill here needs its caption measured
    // again.
    c.primaryButtonBackground = veskArgb(0xFFB16306u);
    c.primaryButtonText = veskArgb(0xFFFFFFFFu);
    c.primaryButtonHover = veskWithOpacity(veskArgb(0xFF9D5706u), 0.9);
    c.secondaryButtonBackground = veskArgb(0xFFEBEBF0u);
    c.secondaryButtonText = veskArgb(0xFF1F1F1Fu);
    c.secondaryButtonHover = veskWithOpacity(veskArgb(0xFFEBEBF0u), 0.9);
    c.destructiveButtonBackground = veskArgb(0xFFEBEBF0u);
    // Pure red reads about 3.4:1 on this button's light grey, so the caption is returned as a
    // darker red.
    c.destructiveButtonText = veskArgb(0xFFFF0000u);
    c.destructiveButtonHover = veskWithOpacity(veskArgb(0xFFEBEBF0u), 0.9);
    c.outlineButtonText = veskArgb(0xFF1F1F1Fu);
    c.outlineButtonBorder = veskArgb(0xFFE2E2E7u);
    c.outlineButtonHover = veskArgb(0xFFF7F7F7u);
    c.iconButtonText = veskArgb(0xFF1F1F1Fu);
    c.ghostButtonHover = veskArgb(0xFFF7F7F7u);
    c.linkButtonText = veskArgb(0xFF1F1F1Fu);
    c.tabSelected = veskArgb(0xFF1F1F1Fu);
    c.textHint = veskArgb(0xFF717173u);
    c.tabUnselected = veskArgb(0xFF717173u);
    return readable(c);
}

// Dark palette whose fills climb from 0xFF111111 to surfaceSecondary's 0xFF333333, the one that
// limits text. The 0xFFBBBBBB greys read about 6.6:1 even there and pass through unchanged.
VeskColor VeskPalettes::dorvaneV2Dark(const QColor &) {
    VeskColor c;
    c.background = veskArgb(0xFF111111u);
    c.surface = veskArgb(0xFF1C1C1Cu);
    c.popover = veskArgb(0xFF262626u);
    c.surfaceSecondary = veskArgb(0xFF333333u);
    c.border = veskArgb(0xFF2A2A2Au);
    c.divider = veskArgb(0xFF2A2A2Au);
    c.shadow = veskWithOpacity(veskArgb(0xFFE0E0E0u), 0.18);
    c.text = veskArgb(0xFFFFFFFFu);
    c.textSecondary = veskArgb(0xFFBBBBBBu);
    c.textTertiary = veskArgb(0xFFBBBBBBu);
    c.textMuted = veskArgb(0xFFBBBBBBu);
    c.primary = veskArgb(0xFFF7931Eu);
    c.icon = veskArgb(0xFFBBBBBBu);
    // Passes on the page at about 4.7:1 but drops to about 3.2:1 on 0xFF333333, so readable()
    // returns a lighter red.
    c.error = veskArgb(0xFFFF0000u);
    c.success = veskArgb(0xFF2AB517u);
    c.info = veskArgb(0xFF0D7FFFu);
    c.orange = veskArgb(0xFFF7931Eu);
    c.orangeText = veskArgb(0xFFF7931Eu);
    // A dark brown in place of the pale 0xFFFFEFDD of the other palettes. orangeText is already
    // legible on the main fills and keeps its literal, which reads about 7:1 on this brown.
    c.orangeBackground = veskArgb(0xFF311D06u);
    c.calloutBackground = veskArgb(0xFF1C1C1Cu);
    c.chipBackground = veskArgb(0xFF262626u);
    c.primaryButtonBackground = veskArgb(0xFFF7931Eu);
    c.primaryButtonText = veskArgb(0xFF000000u);
    c.primaryButtonHover = veskWithOpacity(veskArgb(0xFFF7931Eu), 0.9);
    c.secondaryButtonBackground = veskArgb(0xFF333333u);
    c.secondaryButtonText = veskArgb(0xFFFFFFFFu);
    c.secondaryButtonHover = veskWithOpacity(veskArgb(0xFF333333u), 0.9);
    c.destructiveButtonBackground = veskArgb(0xFF333333u);
    c.destructiveButtonText = veskArgb(0xFFFD7979u);
    c.destructiveButtonHover = veskWithOpacity(veskArgb(0xFF333333u), 0.9);
    c.outlineButtonText = veskArgb(0xFFFFFFFFu);
    c.outlineButtonBorder = veskArgb(0xFF333333u);
    c.outlineButtonHover = veskArgb(0xFF262626u);
    c.iconButtonText = veskArgb(0xFFFFFFFFu);
    c.ghostButtonHover = veskArgb(0xFF262626u);
    c.linkButtonText = veskArgb(0xFFFFFFFFu);
    c.tabSelected = veskArgb(0xFFFFFFFFu);
    c.textHint = veskArgb(0xFFBBBBBBu);
    c.tabUnselected = veskArgb(0xFFBBBBBBu);
    return readable(c);
}
