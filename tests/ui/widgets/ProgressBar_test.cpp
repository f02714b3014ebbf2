/*
 * Checks the progress bar's wording, sizes, colours and legibility, and the small spinner shown
 * inside buttons. The wording is tested through static functions that need no widget; the other
 * bar tests build a bar under a chosen look and read back what it would draw. Looks and text scale
 * are set on the application-wide theme, which the bars follow, so a test that changes them must
 * not leave them changed for the next one. Legibility is tested as contrast on the fill and on the
 * track, and as the text line fitting the track's height.
 */
#include "tests/support/DrawnTexts.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/loaders/LoadingIndicator.h"
#include "ui/widgets/loaders/ProgressBar.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {
// A fixed locale keeps the expected commas and decimal points independent of the machine's
// settings.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// One row of input with its two expected texts. The two flags reach only the inner text; the outer
// one is worked out from current and goal alone.
struct TextCase {
    double current, goal;
    bool percentInside, hideInnerText;
    const char *inner;
    const char *outer;
};

// A goal of zero or less counts as unknown. 999.99 of 1,000 is 99.999 %, which is cut to 99.99%
// inside but rounded to 100.00% outside. 1,200 of 1,000 is 120 %, which both percentages cap at
// 100.00% while the plain numbers keep 1,200.
TEST(ProgressBarTest, TextsAtTheBoundaries) {
    const TextCase cases[] = {
        {0, 0, false, false, "0 / ?", "unknown"},
        {5, -1, false, false, "5 / ?", "unknown"},
        {0, 0, true, false, "unknown", "unknown"},
        // Inside, an incomplete bar never reads 100.00%; the outer label rounds.
        {999.99, 1000, true, false, "99.99%", "100.00%"},
        {999.99, 1000, false, false, "999.99 / 1,000", "100.00%"},
        {1000, 1000, true, false, "100.00%", "100.00%"},
        {1200, 1000, false, false, "1,200 / 1,000", "100.00%"},
        {1200, 1000, true, false, "100.00%", "100.00%"},
        {1234567, 2000000, false, false, "1,234,567 / 2,000,000", "61.73%"},
        {1, 3, true, false, "33.33%", "33.33%"},
        {1, 3, false, true, "", "33.33%"},
        {0.5, 2, false, false, "0.5 / 2", "25.00%"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ProgressBar::innerText(c.current, c.goal, c.percentInside, c.hideInnerText, kEnglish),
                  QLatin1String(c.inner))
            << c.current << "/" << c.goal;
        EXPECT_EQ(ProgressBar::outerText(c.current, c.goal), QLatin1String(c.outer)) << c.current << "/" << c.goal;
    }
    // A zero goal gives 0 rather than a division by zero. The fraction itself is not capped, so
    // 1,200 of 1,000 stays 1.2 and the limit of 100 % belongs to the texts.
    EXPECT_EQ(ProgressBar::fraction(0, 0), 0);
    EXPECT_EQ(ProgressBar::fraction(1200, 1000), 1.2);
}

// The outer label is left out when the percentage already stands inside, and on a compact bar with
// its inner text hidden.
TEST(ProgressBarTest, SizesAndLabel) {
    ProgressBar::Options compactHidden;
    compactHidden.compact = true;
    compactHidden.hideInnerText = true;
    ProgressBar compact(3, 10, compactHidden);
    EXPECT_EQ(compact.sizeHint().height(), 10);
    EXPECT_FALSE(compact.showsOuterLabel());
    ProgressBar plain(3, 10);
    EXPECT_TRUE(plain.showsOuterLabel());
    EXPECT_EQ(plain.barHeight(), 16);
    // The track is laid out from the widget's width, so the bar needs a size first. At 300 px the
    // track may take at most 300 - 8 - 50 = 242 px.
    plain.resize(300, plain.sizeHint().height());
    // The outer label keeps at least 50 px after an 8 px gap.
    EXPECT_LE(plain.trackRect().width(), 300 - 8 - 50);
    ProgressBar::Options percentInside;
    percentInside.percentInside = true;
    ProgressBar inside(3, 10, percentInside);
    EXPECT_FALSE(inside.showsOuterLabel());
}

TEST(ProgressBarTest, ColoursFollowTheLook) {
    const QColor orange = veskArgb(0xFFF7931E);
    // One bar is built before the loop and kept through it, so the checks also prove that an
    // existing bar picks up a change of look.
    ProgressBar bar(1, 2);
    struct Case {
        VeskThemeStyle style;
        QColor track;
        QColor fill;
    };
    const auto vesk = VeskThemeData::lightTheme(orange, VeskFontValues::inter, VeskThemeStyle::vesk);
    // The first two looks have a half-transparent track and the other two an opaque one; what a
    // reader sees on the former depends on the surface beneath.
    const Case cases[] = {
        {VeskThemeStyle::vesk, veskWithOpacity(vesk.colors().surface, 0.5), vesk.colors().text},
        {VeskThemeStyle::win95, veskWithOpacity(veskArgb(0xFFC0C0C0), 0.5), veskArgb(0xFF000080)},
        {VeskThemeStyle::yssel, veskArgb(0xFFEEEEEB), veskArgb(0xFF956113)},
        {VeskThemeStyle::dorvaneV2, veskArgb(0xFFE2E2E7), veskArgb(0xFFAA5F06)},
    };
    for (const auto &c : cases) {
        VeskTheme::application().setData(VeskThemeData::lightTheme(orange, VeskFontValues::inter, c.style));
        EXPECT_EQ(bar.trackColor(), c.track) << toName(c.style).toStdString();
        EXPECT_EQ(bar.fillColor(), c.fill) << toName(c.style).toStdString();
    }
    ProgressBar::Options green_;
    // A colour given in the options wins over the look's fill; the look set last in the loop is
    // still active here.
    green_.color = QColor(Qt::green);
    ProgressBar green(1, 2, green_);
    EXPECT_EQ(green.fillColor(), QColor(Qt::green));
    // Puts the shared theme back, since later tests in the same process read it too.
    VeskTheme::application().setData(VeskThemeData::fallback());
}

// Every look and palette: (style, light).
std::vector<std::pair<VeskThemeStyle, bool>> everyPalette() {
    std::vector<std::pair<VeskThemeStyle, bool>> out;
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        out.emplace_back(b.style, true);
        // A dark entry is added only for a look that has a dark palette, so no test asks for one
        // that does not exist.
        if (b.supportsDark) out.emplace_back(b.style, false);
    }
    return out;
}

TEST(ProgressBarTest, TheGroupedNumbersAreDrawnWholeInEveryLook) {
    for (const auto &[style, light] : everyPalette()) {
        KitTestLook look(style, light);
        ProgressBar bar(812312, 1000000);
        bar.resize(400, bar.sizeHint().height());
        // The shown text equals the full text only if nothing was cut to fit. Both sides use the
        // default locale, so the comparison holds whatever the separators are.
        EXPECT_EQ(bar.shownInnerText(), ProgressBar::innerText(812312, 1000000, false, false))
            << toName(style).toStdString() << (light ? " light" : " dark");
    }
    // A track narrower than the text still cuts it.
    ProgressBar narrow(812312, 1000000);
    // After the 8 px gap and at least 50 px for the outer label, no more than 62 px of the 120 are
    // left for the track.
    narrow.resize(120, narrow.sizeHint().height());
    EXPECT_NE(narrow.shownInnerText(), ProgressBar::innerText(812312, 1000000, false, false));
}

// Half of the bar is filled, and the text colour over that half must reach the contrast limit for
// text against the fill.
TEST(ProgressBarTest, TextOverTheFillReadsOnItInEveryPalette) {
    for (const auto &[style, light] : everyPalette()) {
        KitTestLook look(style, light);
        ProgressBar bar(1, 2);
        EXPECT_GE(VeskContrast::ratio(bar.textOnFillColor(), bar.fillColor()), VeskContrast::kText)
            << toName(style).toStdString() << (light ? " light" : " dark");
    }
    // A caller's own colour is no part of the palette, so the text colour has to be chosen from
    // the actual fill and not from the look alone.
    ProgressBar::Options pale;
    pale.color = QColor(0xFF, 0xE0, 0x80);
    ProgressBar custom(1, 2, pale);
    EXPECT_GE(VeskContrast::ratio(custom.textOnFillColor(), *pale.color), VeskContrast::kText);
}

// The text over the empty track, on each fill a bar is put on: the page, a
// card and a dialog.
TEST(ProgressBarTest, TextOverTheTrackReadsOnItInEveryPaletteAndOnEveryFill) {
    for (const auto &[style, light] : everyPalette()) {
        KitTestLook look(style, light);
        const VeskColor &c = VeskTheme::application().data().colors();
        ProgressBar bar(1, 2);
        for (const auto &[name, under] :
             {std::pair{"page", c.background}, std::pair{"card", c.surface}, std::pair{"dialog", c.surfaceSecondary}}) {
            // Contrast is only meaningful between opaque colours, so a see-through track is first
            // blended with the surface under it. The same text colour has to pass on all three
            // surfaces.
            const QColor track = VeskContrast::over(bar.trackColor(), under);
            EXPECT_GE(VeskContrast::ratio(bar.textOnTrackColor(), track), VeskContrast::kText)
                << toName(style).toStdString() << (light ? " light" : " dark") << " on a " << name << ": "
                << bar.textOnTrackColor().name().toStdString() << " on " << track.name().toStdString();
        }
    }
}

// The text inside the bar is drawn whole: its line (ascent and descent) lies
// within the track at every text size, in every look and with both fonts.
// At 100 % and below the bars keep their 16 and 10 px; a compact bar's line
// is then a little higher than its 10 px (its figures are not).
TEST(ProgressBarTest, TheTextsLineFitsTheBarAtEveryTextSize) {
    // The loops below leave their last look and a text scale of 2.0 behind and reset neither, so
    // this object has to stay in scope until they are done.
    KitLookAndScaleKept kept;
    ProgressBar::Options inside;
    inside.percentInside = true;
    ProgressBar::Options compact;
    compact.compact = true;
    const struct {
        const char *what;
        ProgressBar::Options options;
        int height; // at 100 %
    } bars[] = {{"plain", {}, 16}, {"percent inside", inside, 16}, {"compact", compact, 10}};
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono})
            for (const auto &bar : bars)
                for (const qreal scale : {0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0}) {
                    SCOPED_TRACE(b.id().toStdString() + " " + toName(font).toStdString() + " " + bar.what + " at " +
                                 std::to_string(scale));
                    VeskTheme::application().setData(VeskThemeData::lightTheme(veskArgb(0xFFF7931E), font, b.style));
                    // Look and scale are set before the bar is built and measured, so its size
                    // hint already belongs to this combination.
                    VeskTheme::application().setTextScale(scale);
                    ProgressBar shown(6, 8, bar.options);
                    shown.resize(400, shown.sizeHint().height());
                    const QRectF track = shown.trackRect();
                    EXPECT_LE(track.bottom(), shown.height()) << "the track lies in the widget";
                    // The fixed heights hold at exactly 100 %; at other scales only the fit is
                    // checked.
                    if (scale == 1.0) {
                        EXPECT_EQ(track.height(), bar.height);
                    }
                    // The skip comes after the track checks, so a compact bar at 100 % or less
                    // still has its position and height tested.
                    if (scale <= 1.0 && bar.options.compact) continue;
                    const std::vector<DrawnTexts::Text> drawn = DrawnTexts::of(&shown);
                    bool inner = false;
                    for (const DrawnTexts::Text &t : drawn) {
                        // A plain bar also draws its outer label, here 75.00%, which lies outside
                        // the track and must not be measured against it.
                        if (t.text != shown.shownInnerText()) continue;
                        inner = true;
                        const QFontMetricsF fm(t.font);
                        // The y position is the text's baseline: the ascent above it gives the top
                        // of the line and the descent below it the bottom. Half a pixel is allowed
                        // for rounding.
                        EXPECT_GE(t.at.y() - fm.ascent(), track.top() - 0.5) << "the line's top";
                        EXPECT_LE(t.at.y() + fm.descent(), track.bottom() + 0.5) << "the line's bottom";
                    }
                    // Without this check a bar that drew no inner text would pass, as the loop
                    // would have compared nothing.
                    EXPECT_TRUE(inner) << "the text is drawn";
                }
}

TEST(LoadingIndicatorTest, ButtonSpinnerIsSmallAndSwallowsClicks) {
    QWidget button;
    QWidget *spinner = LoadingIndicator::insideButton(QColor(Qt::white), &button);
    EXPECT_EQ(spinner->size(), QSize(16, 16));
    auto *indicator = spinner->findChild<LoadingIndicator *>();
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->currentColor(), QColor(Qt::white));
    EXPECT_EQ(indicator->strokeWidth(), 2);
    // A Qt mouse event starts out accepted and QWidget's default handler ignores it, so the flag
    // stays set only if the spinner handles the press. The parent is a plain QWidget and would not
    // accept it either.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(8, 8), QPointF(8, 8), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(spinner, &press);
    EXPECT_TRUE(press.isAccepted()); // taken by the spinner, not passed on to the button
    LoadingIndicator plain;
    // With no colour given, the indicator falls back to the look's text colour.
    EXPECT_EQ(plain.currentColor(), VeskTheme::application().data().colors().text);
}
} // namespace
