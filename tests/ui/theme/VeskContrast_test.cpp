// The contrast of every text and mark the kit draws on its fill, in all seven
// palettes. The test prints the table and fails on a pair below what it needs
// (4.5:1 for text, 3:1 for large text and marks) unless it is listed below
// with the reason it is kept.
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskQtPalette.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/feedback/VeskTooltipBubble.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {
using Pick = std::function<QColor(const VeskThemeData &)>;
using When = std::function<bool(const VeskThemeData &)>;

// Holds a pointer to the member rather than a colour, so one entry of the table can be asked again
// for each palette.
Pick role(VeskColor::Role r) {
    return [r](const VeskThemeData &t) { return t.colors().*r; };
}
// For colours that do not come from the palette; the theme handed in is ignored.
Pick fixed(quint32 argb) {
    return [argb](const VeskThemeData &) { return veskArgb(argb); };
}
QColor panelFill(const VeskThemeData &t) { return t.chrome().panelDecoration(t.colors()).color; }
// A fill that may be translucent, over the panel it sits on.
Pick onPanel(VeskColor::Role r) {
    // Contrast is wanted for the colour that ends up on screen, so the role is blended with the
    // panel first.
    return [r](const VeskThemeData &t) { return VeskContrast::over(t.colors().*r, panelFill(t)); };
}

bool always(const VeskThemeData &) { return true; }
bool bevel(const VeskThemeData &t) { return t.chrome().bevel.has_value(); }
bool terminal(const VeskThemeData &t) { return t.chrome().terminal; }
bool modern(const VeskThemeData &t) { return t.chrome().modernControls; }
bool dorvane(const VeskThemeData &t) { return t.style() == VeskThemeStyle::dorvaneV2; }
// The exact opposite of terminal(): each look gets either the filled button pairs or the terminal
// caption pairs, never both.
bool filledButtons(const VeskThemeData &t) { return !t.chrome().terminal; }

// One row of the printed table. Both colours are functions, evaluated only once a look is in
// force, and a row that names no condition is drawn in every look.
struct Pair {
    QString where;
    Pick fg;
    Pick bg;
    double need;
    When drawn = always;
};

const Pick kPage = role(&VeskColor::background);
const Pick kPanel = panelFill;

// The condition groups as (filledInputs or dorvane), so either one is enough to put fields on the
// secondary surface; otherwise they share the page's fill.
QColor fieldFill(const VeskThemeData &t) {
    return t.chrome().filledInputs || dorvane(t) ? t.colors().surfaceSecondary : t.colors().background;
}

// Builds the rows without reading a single colour, so it can run once, before any look is set. A
// new text or mark of the kit is covered by adding a row here with its fill, its need and, where
// only some looks draw it, its condition.
std::vector<Pair> pairs() {
    using C = VeskColor;
    const double text = VeskContrast::kText, mark = VeskContrast::kLarge;
    std::vector<Pair> out;
    // Text of pages and of the panels (cards, strips, side panels) they hold.
    for (const auto &[fillName, fill] :
         {std::pair{QStringLiteral("page"), kPage}, std::pair{QStringLiteral("panel"), kPanel}}) {
        out.push_back({"text on " + fillName, role(&C::text), fill, text});
        out.push_back({"secondary text on " + fillName, role(&C::textSecondary), fill, text});
        out.push_back({"tertiary text (empty notes) on " + fillName, role(&C::textTertiary), fill, text});
        out.push_back({"hint text, card subtitles on " + fillName, role(&C::textHint), fill, text});
        out.push_back({"error line on " + fillName, role(&C::error), fill, text});
        out.push_back({"link button on " + fillName, role(&C::linkButtonText), fill, text});
        // Left out for terminal looks, as are the filled buttons further down; those looks get the
        // two terminal captions below instead.
        out.push_back({"ghost button on " + fillName, role(&C::textSecondary), fill, text, filledButtons});
        out.push_back({"outline/ghost caption on " + fillName, role(&C::outlineButtonText), fill, text});
        out.push_back({"primary caption (terminal) on " + fillName, role(&C::primary), fill, text, terminal});
        out.push_back({"destructive caption (terminal) on " + fillName, role(&C::error), fill, text, terminal});
        out.push_back({"active progress step on " + fillName, role(&C::primary), fill, text});
        out.push_back({"icon button mark on " + fillName, role(&C::iconButtonText), fill, mark});
        out.push_back({"icon mark on " + fillName, role(&C::icon), fill, mark});
        out.push_back({"info mark on " + fillName, role(&C::info), fill, mark});
        out.push_back({"neutral status dot on " + fillName, role(&C::textMuted), fill, mark});
        out.push_back({"focus border on " + fillName, role(&C::primary), fill, mark});
    }
    // The title's colour depends on the look, so the choice is made inside the pick, when the
    // theme is known.
    out.push_back({"top bar title",
                   [](const VeskThemeData &t) { return dorvane(t) ? t.colors().text : t.colors().icon; }, kPage, text});
    out.push_back({"field text", role(&C::text), fieldFill, text});
    out.push_back({"field hint",
                   [](const VeskThemeData &t) { return terminal(t) ? t.colors().textMuted : t.colors().textHint; },
                   fieldFill, text});
    out.push_back({"field suffix", role(&C::textHint), fieldFill, text});
    out.push_back({"dialog text", role(&C::text), role(&C::surface), text});
    out.push_back({"dialog subtitle", role(&C::textSecondary), role(&C::surface), text});
    out.push_back({"menu entry", role(&C::text), role(&C::surface), text});
    out.push_back({"menu disabled entry, header", role(&C::textTertiary), role(&C::surface), text});
    out.push_back({"toast text", role(&C::text), role(&C::popover), text});
    out.push_back({"destructive toast text", role(&C::error), role(&C::popover), text});
    out.push_back({"toast dismiss", role(&C::textSecondary), role(&C::popover), mark});
    out.push_back({"snackbar text", role(&C::text), role(&C::surface), text});
    out.push_back(
        {"primary button", role(&C::primaryButtonText), role(&C::primaryButtonBackground), text, filledButtons});
    // A hover fill can be see-through: in the vesk look it is the accent at 0.9 opacity. It is
    // measured as blended over the panel, unlike the resting fill above, which is taken as it
    // stands.
    out.push_back(
        {"primary button hovered", role(&C::primaryButtonText), onPanel(&C::primaryButtonHover), text, filledButtons});
    out.push_back({"secondary button", role(&C::secondaryButtonText), onPanel(&C::secondaryButtonBackground), text,
                   filledButtons});
    out.push_back({"destructive button", role(&C::destructiveButtonText), role(&C::destructiveButtonBackground), text,
                   filledButtons});
    out.push_back({"destructive button hovered", role(&C::destructiveButtonText), onPanel(&C::destructiveButtonHover),
                   text, filledButtons});
    out.push_back({"status pill text", role(&C::textSecondary), role(&C::surfaceSecondary), text});
    out.push_back({"status pill neutral dot", role(&C::textMuted), role(&C::surfaceSecondary), mark});
    out.push_back({"selected segment", role(&C::text), role(&C::surface), text});
    out.push_back({"unselected segment", role(&C::textSecondary), role(&C::surfaceSecondary), text});
    out.push_back({"sunken detail group value", role(&C::text), role(&C::surfaceSecondary), text});
    out.push_back({"header chip", role(&C::textSecondary), onPanel(&C::chipBackground), text});
    out.push_back({"help box text", role(&C::text), role(&C::calloutBackground), text});
    out.push_back({"table selected row", role(&C::text), role(&C::surfaceSecondary), text});
    out.push_back({"selected side navigation entry", role(&C::text),
                   [](const VeskThemeData &t) { return dorvane(t) ? t.colors().surfaceSecondary : t.colors().surface; },
                   text});
    // Foreground and fill must branch alike, or the row would pair a text of one look with the
    // fill of another.
    out.push_back({"selected tab",
                   [](const VeskThemeData &t) { return dorvane(t) ? t.colors().text : t.colors().tabSelected; },
                   [](const VeskThemeData &t) {
                       if (dorvane(t)) return t.colors().surface;
                       return terminal(t) ? t.colors().surface : t.colors().background;
                   },
                   text});
    out.push_back(
        {"unselected tab",
         [](const VeskThemeData &t) { return dorvane(t) ? t.colors().textSecondary : t.colors().tabUnselected; },
         [](const VeskThemeData &t) { return dorvane(t) ? t.colors().surfaceSecondary : t.colors().surface; }, text});
    // The order of the tests matters: a bevelled look is settled first, whatever its other flags
    // say. After that a modern look draws the button text colour on the accent, a terminal look
    // that is not modern draws the page colour on the accent, and the rest draw the page colour on
    // the text colour.
    out.push_back({"check mark",
                   [](const VeskThemeData &t) {
                       if (bevel(t)) return t.colors().text;
                       return modern(t) ? t.colors().primaryButtonText : t.colors().background;
                   },
                   [](const VeskThemeData &t) {
                       if (bevel(t)) return t.colors().surfaceSecondary;
                       return modern(t) || terminal(t) ? t.colors().primary : t.colors().text;
                   },
                   mark});
    // Both colours are fixed, so the ratio is the same wherever it is drawn, about 16:1. Only the
    // dark end of the title bar's gradient is measured.
    out.push_back({"title bar caption (navy end)", fixed(0xFFFFFFFF), fixed(0xFF000080), text, bevel});
    // What widgets decide for themselves, asked of the widgets.
    out.push_back({"tooltip", [](const VeskThemeData &) { return VeskTooltipBubble(QString(), {}, false).textColor(); },
                   [](const VeskThemeData &) { return VeskTooltipBubble(QString(), {}, false).backgroundColor(); },
                   text});
    // Stock widgets' tooltips (a cut label's whole text) take the Qt palette's.
    out.push_back({"stock tooltip",
                   [](const VeskThemeData &t) { return VeskQtPalette::build(t).color(QPalette::ToolTipText); },
                   [](const VeskThemeData &t) { return VeskQtPalette::build(t).color(QPalette::ToolTipBase); }, text});
    // These picks ignore the theme they are given and ask a new widget at each call, so they
    // follow the palette only through the application's look. They must be called while that look
    // is set.
    out.push_back({"progress text over the fill",
                   [](const VeskThemeData &) { return ProgressBar(1, 2).textOnFillColor(); },
                   [](const VeskThemeData &) { return ProgressBar(1, 2).fillColor(); }, text});
    // The track's colour is blended over the panel before measuring, since it may let the panel
    // through.
    out.push_back(
        {"progress text over the track", [](const VeskThemeData &) { return ProgressBar(1, 2).textOnTrackColor(); },
         [](const VeskThemeData &t) { return VeskContrast::over(ProgressBar(1, 2).trackColor(), panelFill(t)); },
         text});
    // Only the text colour is asked of the widget; the fill is the palette's accent.
    out.push_back({"dropdown hint on the accent",
                   [](const VeskThemeData &) {
                       return VeskDropdownButton<int>(
                                  {}, std::nullopt, [](int) {}, QStringLiteral("Unit"))
                           .onAccentColor();
                   },
                   role(&C::primary), text, filledButtons});
    return out;
}

// Pairs kept below their need, by where they are drawn and the palette ("*" for all).
struct Kept {
    // The beginning of a row's name, not the whole of it: "active progress step on" matches both
    // the page row and the panel row.
    const char *where;
    // Spelled as palettes() builds its names, so a look with a dark palette needs its "-light" or
    // "-dark" ending here.
    const char *palette;
    // For the reader of the list; kept() does not look at it.
    const char *reason;
};
const Kept kKept[] = {
    {"active progress step on", "vesk-light", "the accent is the user's own colour (default orange)"},
    {"focus border on", "vesk-light", "the accent is the user's own colour (default orange)"},
};

// Asked only about pairs that miss their need. A listed pair passes at any ratio; an unlisted one
// passes from 3:1 up. So an unlisted text at 3.6 is kept and one at 2.9 fails, while a mark, whose
// need is already 3, can be kept only by being listed.
bool kept(const QString &where, const QString &palette, double ratio) {
    for (const Kept &k : kKept) {
        if (!where.startsWith(QLatin1String(k.where))) continue;
        // An entry for another palette does not end the search: later entries may still match, and
        // after them the 3:1 rule applies.
        if (QLatin1String(k.palette) == QLatin1String("*") || palette == QLatin1String(k.palette)) return true;
    }
    // The palettes' own values from 3:1 up are kept as they are, only text below 3:1 was changed.
    return ratio >= VeskContrast::kLarge;
}

struct Palette {
    QString name;
    VeskThemeStyle style;
    bool light;
};

// One column of the table for each palette: two for a look with a dark one, one for a look
// without. With four looks, one of them without a dark palette, that makes 3 * 2 + 1 = 7.
std::vector<Palette> palettes() {
    std::vector<Palette> out;
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        // The single palette carries the bare id with no ending, so a look that gains a dark
        // palette also changes its column's name and any entry of kKept that uses it.
        if (!b.supportsDark) {
            out.push_back({b.id(), b.style, true});
            continue;
        }
        out.push_back({b.id() + QStringLiteral("-light"), b.style, true});
        out.push_back({b.id() + QStringLiteral("-dark"), b.style, false});
    }
    return out;
}
} // namespace

TEST(VeskContrastTest, RatiosOfKnownColours) {
    EXPECT_NEAR(VeskContrast::ratio(Qt::black, Qt::white), 21.0, 0.01);
    // A grey just short of the 4.5 that text needs, so a small error in the luminance sum would
    // carry it across the limit.
    EXPECT_NEAR(VeskContrast::ratio(veskArgb(0xFF777777), Qt::white), 4.48, 0.01);
    // Two greys of different tint but almost equal luminance come out close to 1, the lowest ratio
    // there is.
    EXPECT_NEAR(VeskContrast::ratio(veskArgb(0xFF71717A), veskArgb(0xFF64748B)), 1.02, 0.01);
    // Half-transparent black over white is mid grey.
    EXPECT_NEAR(VeskContrast::over(veskWithOpacity(Qt::black, 0.5), Qt::white).red(), 128, 1);
    // The grey starts at about 2.2:1 on this fill. Going lighter cannot help, as even white
    // reaches only about 1.8:1 there, so the shade found has to be darker than 0x80.
    const QColor shade = VeskContrast::nearestShade(veskArgb(0xFF808080), veskArgb(0xFFC0C0C0), VeskContrast::kText);
    EXPECT_GE(VeskContrast::ratio(shade, veskArgb(0xFFC0C0C0)), VeskContrast::kText);
    EXPECT_LT(shade.lightness(), 0x80);
    // Black on white already exceeds the target, and a colour that does comes back unchanged.
    EXPECT_EQ(VeskContrast::nearestShade(Qt::black, Qt::white, VeskContrast::kText), QColor(Qt::black));
}

TEST(VeskContrastTest, EveryTextAndMarkReadsOnItsFillInEveryPalette) {
    const auto looks = palettes();
    // The 46 columns match the start of each row below: 40 for the name and 6 for the space and
    // the need, as in " (4.5)". Each palette then takes 18, whether the cell holds a name, a dash
    // or a number with its sign.
    std::printf("%-46s", "pair (need)");
    for (const Palette &p : looks) std::printf(" %17s", qPrintable(p.name));
    std::printf("\n");
    for (const Pair &pair : pairs()) {
        std::printf("%-40s (%.1f)", qPrintable(pair.where.left(40)), pair.need);
        for (const Palette &p : looks) {
            // Built before any colour is read and dropped at the end of the cell, since both the
            // theme fetched next and the widgets asked by some picks depend on the application's
            // look.
            KitTestLook look(p.style, p.light);
            const VeskThemeData &t = VeskTheme::application().data();
            // A dash marks a pair this look does not draw; nothing is expected of it.
            if (!pair.drawn(t)) {
                std::printf(" %17s", "-");
                continue;
            }
            const double r = VeskContrast::ratio(pair.fg(t), pair.bg(t));
            // A ratio exactly equal to the need passes.
            const bool below = r < pair.need;
            std::printf(" %16.2f%s", r, below ? (kept(pair.where, p.name, r) ? "*" : "!") : " ");
            if (below) {
                // An expectation rather than an assertion, so one bad pair does not cut the table
                // short and a single run reports them all.
                EXPECT_TRUE(kept(pair.where, p.name, r))
                    << qPrintable(pair.where) << " in " << qPrintable(p.name) << ": " << r << ":1";
            }
        }
        std::printf("\n");
    }
    std::printf("! below its need, * kept below its need (3:1 or more, or listed)\n");
}
