/*
 * Pins down the looks as data: which ones are registered, the colours and chrome each holds, and
 * how a look reaches a widget. Themes are made from an accent, a font and a style, and their
 * colours are compared with literal values, so a deliberate change of a palette has to be repeated
 * here. The later tests follow a theme into a VeskTheme holder, which notifies on a visible
 * change, and from there to widgets through the application's look or one attached to a parent.
 * The application's holder is shared by the tests, so the fixture puts the fallback back after
 * each of them.
 */
#include "ui/style/VeskStyleValues.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Differs from the accent of every look tested here, so a palette that takes the colour passed in
// can be told from one that keeps its own.
const QColor kBlue = veskArgb(0xFF0D7FFF);

class VeskLooksTest : public ::testing::Test {
protected:
    // Runs even when an assertion ends a test early, so a look set by one test cannot leak into
    // the next, some of which expect the fallback.
    void TearDown() override { VeskTheme::application().setData(VeskThemeData::fallback()); }
};

TEST_F(VeskLooksTest, RegistryHoldsTheFourLooksInOrder) {
    const auto &b = veskThemeBundles();
    // Asserted, not just expected, because the loop indexes four entries.
    ASSERT_EQ(b.size(), 4u);
    const char *ids[] = {"vesk", "win95", "yssel", "dorvaneV2"};
    const char *labels[] = {"Vesk", "Windows 95", "Yssel", "Dorvane v2"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i].id(), QLatin1String(ids[i]));
        EXPECT_EQ(b[i].label, QLatin1String(labels[i]));
        // Addresses are compared: both lookups must hand out the registry's own entry and not an
        // equal copy, so callers may keep the reference.
        EXPECT_EQ(&veskBundleFor(b[i].style), &b[i]);
        EXPECT_EQ(&veskBundleForId(QLatin1String(ids[i])), &b[i]);
    }
    EXPECT_FALSE(b[1].supportsDark);
}

TEST_F(VeskLooksTest, UnknownIdsFallBackToDorvaneV2) {
    // A label is not an id, and ids are case-sensitive.
    for (const char *id : {"Vesk", "", "YSSEL", "win 95", "dorvanev2"})
        EXPECT_EQ(veskBundleForId(QLatin1String(id)).style, VeskThemeStyle::dorvaneV2) << id;
    // No registered look has the value 42, so the lookup by style needs the same fallback as the
    // lookup by id.
    EXPECT_EQ(veskBundleFor(static_cast<VeskThemeStyle>(42)).style, VeskThemeStyle::dorvaneV2);
}

TEST_F(VeskLooksTest, ViewsWithoutALookReadTheFallback) {
    QWidget w;
    const VeskThemeData &t = VeskTheme::of(&w);
    EXPECT_EQ(t.style(), VeskThemeStyle::vesk);
    EXPECT_EQ(t.themeValue(), VeskThemeValues::light);
    EXPECT_EQ(t.font(), VeskFontValues::ibmMono);
    EXPECT_EQ(t.colors().primary, veskArgb(0xFFF7931E));
    EXPECT_EQ(t.colors().background, veskArgb(0xFFFFFFFF));
    // The two names must give one and the same object, not merely equal themes.
    EXPECT_EQ(&VeskTheme::kFallbackTheme(), &VeskThemeData::fallback());
}

TEST_F(VeskLooksTest, Windows95DarkIsItsLightPalette) {
    const auto dark = VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::win95);
    const auto light = VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::win95);
    EXPECT_EQ(dark.themeValue(), VeskThemeValues::dark);
    EXPECT_EQ(light.themeValue(), VeskThemeValues::light);
    // Only the colours agree; the themes still report dark and light, as the two checks above
    // require.
    EXPECT_TRUE(dark.colors() == light.colors());
    EXPECT_EQ(dark.colors().background, veskArgb(0xFFC0C0C0));
    EXPECT_EQ(dark.colors().primary, veskArgb(0xFF000080)); // fixed accent, not the blue passed in
}

TEST_F(VeskLooksTest, OnlyVeskTakesThePrimaryColour) {
    for (bool dark : {false, true}) {
        // The light theme is made without naming a style, which also checks that vesk is the
        // default.
        const auto vesk = dark ? VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::vesk)
                               : VeskThemeData::lightTheme(kBlue, VeskFontValues::inter);
        EXPECT_EQ(vesk.colors().primary, kBlue);
        EXPECT_EQ(vesk.colors().primaryButtonBackground, kBlue);
        // rgb() leaves the opacity out, so the colour and the opacity are checked separately. An
        // opacity of 0.9 is 229.5 of 255 and can be held as 229 or 230, that is 0.898 or 0.902;
        // the tolerance of 0.005 admits both.
        EXPECT_EQ(vesk.colors().primaryButtonHover.rgb(), kBlue.rgb());
        EXPECT_NEAR(vesk.colors().primaryButtonHover.alphaF(), 0.9, 0.005);
        const auto yssel = dark ? VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::yssel)
                                : VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::yssel);
        // Its own accent, darker on the light palette where it is read as text.
        EXPECT_EQ(yssel.colors().primary, veskArgb(dark ? 0xFFE8A84A : 0xFF956113));
    }
}

// One expected colour. The role is given by name and looked up in VeskColor::roles(), and the
// opacity stands apart from the colour.
struct PaletteCase {
    VeskThemeStyle style;
    bool dark;
    const char *role;
    // The top byte is not compared: the opacity expected is the one in alpha, even where this
    // value starts with FF.
    quint32 rgb;
    double alpha;
};

TEST_F(VeskLooksTest, PalettesHoldTheirValues) {
    const PaletteCase cases[] = {
        {VeskThemeStyle::vesk, false, "shadow", 0xFF000000, 0.06},
        {VeskThemeStyle::vesk, true, "shadow", 0xFFFFFFFF, 0.06},
        {VeskThemeStyle::vesk, true, "surfaceSecondary", 0xFF333C47, 1},
        {VeskThemeStyle::vesk, false, "chipBackground", 0xFFC1C1C1, 0.21},
        {VeskThemeStyle::vesk, true, "icon", 0xFFFFFFFF, 0.8},
        {VeskThemeStyle::win95, false, "destructiveButtonText", 0xFF800000, 1},
        {VeskThemeStyle::win95, false, "surfaceSecondary", 0xFFFFFFFF, 1},
        {VeskThemeStyle::yssel, false, "outlineButtonBorder", 0xFFD0D0CC, 1},
        {VeskThemeStyle::yssel, true, "shadow", 0xFF000000, 0.5},
        {VeskThemeStyle::yssel, false, "chipBackground", 0xFFDADAD6, 0.6},
        {VeskThemeStyle::dorvaneV2, false, "divider", 0xFFEBEBF0, 1},
        {VeskThemeStyle::dorvaneV2, true, "orangeBackground", 0xFF311D06, 1},
        {VeskThemeStyle::dorvaneV2, true, "destructiveButtonText", 0xFFFD7979, 1},
        {VeskThemeStyle::dorvaneV2, true, "shadow", 0xFFE0E0E0, 0.18},
        {VeskThemeStyle::dorvaneV2, true, "tabUnselected", 0xFFBBBBBB, 1},
    };
    for (const auto &c : cases) {
        const auto data = c.dark ? VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, c.style)
                                 : VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, c.style);
        // Without this flag a misspelled or renamed role would match nothing and its case would
        // pass unchecked.
        bool found = false;
        for (const auto &role : VeskColor::roles()) {
            if (QLatin1String(role.name) != QLatin1String(c.role)) continue;
            found = true;
            // The role's entry holds a pointer to a member, applied here to the palette of the
            // theme under test.
            const QColor got = data.colors().*role.member;
            EXPECT_EQ(got.rgb(), QColor::fromRgba(c.rgb).rgb()) << toName(c.style).toStdString() << " " << c.role;
            EXPECT_NEAR(got.alphaF(), c.alpha, 0.005) << toName(c.style).toStdString() << " " << c.role;
        }
        EXPECT_TRUE(found) << c.role;
    }
}

TEST_F(VeskLooksTest, RolesAreTheThirtyNineInTheirOrder) {
    // Four positions are spot-checked, among them index 38, the thirty-ninth. A role inserted or
    // moved before one of them shifts it and fails the test.
    const auto &roles = VeskColor::roles();
    EXPECT_STREQ(roles[0].name, "background");
    EXPECT_STREQ(roles[11].name, "primary");
    EXPECT_STREQ(roles[21].name, "primaryButtonBackground");
    EXPECT_STREQ(roles[38].name, "tabUnselected");
    // Every role is set, in every palette.
    for (const auto &b : veskThemeBundles())
        for (bool light : {true, false}) {
            // Each look is asked for both palettes, including Windows 95, which does not offer a
            // dark one.
            const auto p = b.palette(kBlue, light);
            for (const auto &r : roles) EXPECT_TRUE(((*p).*r.member).isValid()) << r.name;
        }
}

TEST_F(VeskLooksTest, ChromeOfEachLook) {
    const VeskChrome &vesk = *veskBundleFor(VeskThemeStyle::vesk).chrome;
    const VeskChrome &win = *veskBundleFor(VeskThemeStyle::win95).chrome;
    const VeskChrome &yssel = *veskBundleFor(VeskThemeStyle::yssel).chrome;
    const VeskChrome &dv2 = *veskBundleFor(VeskThemeStyle::dorvaneV2).chrome;
    EXPECT_EQ(vesk.borderRadius, 6);
    EXPECT_EQ(vesk.borderRadiusLarge, 12);
    EXPECT_EQ(win.borderRadiusLarge, 0);
    EXPECT_EQ(yssel.borderRadiusSmall, 3);
    EXPECT_EQ(dv2.borderRadiusSmall, 4);
    ASSERT_TRUE(win.bevel.has_value());
    EXPECT_EQ(win.bevel->width, 2);
    // A raised edge is white on top and grey on the right; sunken turns the top grey, which makes
    // the same box look pressed in.
    EXPECT_EQ(win.bevel->raised().top.color, veskArgb(0xFFFFFFFF));
    EXPECT_EQ(win.bevel->raised().right.color, veskArgb(0xFF808080));
    EXPECT_EQ(win.bevel->sunken().top.color, veskArgb(0xFF808080));
    EXPECT_FALSE(vesk.bevel || yssel.bevel || dv2.bevel);
    // With value_or a missing font becomes an empty name that fails the comparison, instead of
    // reading an empty optional.
    EXPECT_EQ(win.forcedFontFamily.value_or(""), "VT323");
    EXPECT_EQ(yssel.forcedFontFamily.value_or(""), "IBMPlexMono");
    EXPECT_FALSE(vesk.forcedFontFamily || dv2.forcedFontFamily);
    EXPECT_EQ(dv2.fontFamily, "SpecialGothic");
    EXPECT_EQ(dv2.fontDisplayName, "Special Gothic");
    ASSERT_EQ(dv2.fontFeatures.size(), 1);
    EXPECT_EQ(dv2.fontFeatures[0].tag, "tnum");
    EXPECT_TRUE(win.filledInputs && !vesk.filledInputs);
    EXPECT_TRUE(yssel.terminal && !dv2.terminal);
    EXPECT_TRUE(dv2.modernControls && !vesk.modernControls);
    EXPECT_EQ(win.tooltipBackground.value_or(QColor()), veskArgb(0xFFFFFFE3));
    EXPECT_EQ(yssel.tooltipBackground.value_or(QColor()), veskArgb(0xFF0D0D0F));
    EXPECT_FALSE(vesk.tooltipBackground.has_value());
}

TEST_F(VeskLooksTest, PanelsAndTitleBars) {
    const auto yssel = VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::yssel);
    const VeskBoxDecoration panel = yssel.chrome().panelDecoration(yssel.colors());
    EXPECT_EQ(panel.radius, 12); // the kit's large radius, not the look's own 8
    EXPECT_EQ(yssel.chrome().borderRadiusLarge, 8);
    EXPECT_EQ(panel.color, yssel.colors().surface);
    const VeskBoxDecoration bar = yssel.chrome().titleBarDecoration(yssel.colors());
    // The bar has a line along its bottom only; the zero width on top shows the border is not the
    // same on all sides.
    EXPECT_EQ(bar.border.bottom.width, 1.5);
    EXPECT_EQ(bar.border.top.width, 0);

    const auto win = VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::win95);
    const VeskBoxDecoration winBar = win.chrome().titleBarDecoration(win.colors());
    // Asserted because first() and last() below need a list that is not empty.
    ASSERT_EQ(winBar.horizontalGradient.size(), 2);
    EXPECT_EQ(winBar.horizontalGradient.first().second, veskArgb(0xFF000080));
    EXPECT_EQ(winBar.horizontalGradient.last().second, veskArgb(0xFF1084D0));
    // The bevel replaces the flat border: the panel's four sides must equal the raised bevel's.
    EXPECT_EQ(win.chrome().panelDecoration(win.colors()).border, win.chrome().bevel->raised());

    const auto dv2 = VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::dorvaneV2);
    EXPECT_EQ(dv2.chrome().panelDecoration(dv2.colors()).radius, 8);
    const auto vesk = VeskThemeData::lightTheme(kBlue, VeskFontValues::inter);
    EXPECT_EQ(vesk.chrome().panelDecoration(vesk.colors()).color, vesk.colors().background);
}

TEST_F(VeskLooksTest, ViewsRepaintOnlyForAnotherPaletteLightOrDarkFontOrStyle) {
    const auto a = VeskThemeData::lightTheme(kBlue, VeskFontValues::inter);
    const VeskThemeData copy = a;
    EXPECT_FALSE(copy.differsForViews(a));
    const QColor orange = veskArgb(0xFFF7931E);
    // Each case differs from the reference look in one thing at most, so a failure names the
    // property that is missed or wrongly counted.
    const struct {
        const char *what;
        VeskThemeData data;
        bool differs;
    } cases[] = {
        {"the same look made again", VeskThemeData::lightTheme(kBlue, VeskFontValues::inter), false},
        {"another primary", VeskThemeData::lightTheme(orange, VeskFontValues::inter), true},
        {"dark", VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::vesk), true},
        {"another font", VeskThemeData::lightTheme(kBlue, VeskFontValues::ibmMono), true},
        {"another style", VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::yssel), true},
    };
    for (const auto &c : cases) EXPECT_EQ(c.data.differsForViews(a), c.differs) << c.what;
    // Windows 95 draws light and dark from one palette: the value still counts.
    EXPECT_TRUE(VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::win95)
                    .differsForViews(VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::win95)));

    // The holder starts with the reference look, so the first two calls set nothing new, once with
    // a copy and once with a theme built afresh. Only the dark theme may raise the count, from 0
    // to 1.
    VeskTheme holder(a);
    int notified = 0;
    QObject::connect(&holder, &VeskTheme::changed, [&] { ++notified; });
    holder.setData(copy);
    holder.setData(VeskThemeData::lightTheme(kBlue, VeskFontValues::inter));
    EXPECT_EQ(notified, 0);
    holder.setData(VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::vesk));
    EXPECT_EQ(notified, 1);
}

TEST_F(VeskLooksTest, CompactBarsBelowTwelveHundred) {
    // The limit itself is outside: 1199.5 is compact and 1200 is not.
    EXPECT_TRUE(VeskStyleValues::compactBars(1199.5));
    EXPECT_FALSE(VeskStyleValues::compactBars(1200.0));
    EXPECT_FALSE(VeskStyleValues::compactBars(1600.0));
    // Any ordered comparison with NaN is false, so an unknown width must count as not compact.
    // Turning the test round, to "not at least 1200", would break this.
    EXPECT_FALSE(VeskStyleValues::compactBars(std::numeric_limits<qreal>::quiet_NaN()));
    QWidget w;
    w.resize(1199, 400);
    // The overload for a widget uses its current width, which resize() sets without the widget
    // being shown.
    EXPECT_TRUE(VeskStyleValues::compactBars(&w));
    w.resize(1200, 400);
    EXPECT_FALSE(VeskStyleValues::compactBars(&w));
}

TEST_F(VeskLooksTest, ApplicationLookDrivesTheQtPalette) {
    VeskTheme::application().setData(VeskThemeData::darkTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::dorvaneV2));
    QWidget w;
    EXPECT_EQ(w.palette().color(QPalette::Window), veskArgb(0xFF111111));
    EXPECT_EQ(w.palette().color(QPalette::WindowText), veskArgb(0xFFFFFFFF));
    // The accent is the look's own orange, not the blue passed in above, since this look ignores
    // the primary colour.
    EXPECT_EQ(w.palette().color(QPalette::Highlight), veskArgb(0xFFF7931E));
}

TEST_F(VeskLooksTest, AttachedLookAppliesToItsSubtreeOnly) {
    // Declared before the widgets so that it is destroyed after them and outlives the tree it is
    // attached to.
    VeskTheme scoped(VeskThemeData::lightTheme(kBlue, VeskFontValues::inter, VeskThemeStyle::win95));
    QWidget root, outside;
    // Two levels below the root, so the search for a look has to climb past a parent that has
    // none. The root owns both widgets.
    auto *inner = new QWidget(new QWidget(&root));
    VeskTheme::attach(&root, &scoped);
    EXPECT_EQ(VeskTheme::of(inner).style(), VeskThemeStyle::win95);
    // A widget outside the tree still gets the application's look, which is the fallback in this
    // test.
    EXPECT_EQ(VeskTheme::of(&outside).style(), VeskThemeStyle::vesk);
}
} // namespace
