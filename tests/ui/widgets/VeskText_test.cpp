/*
 * Checks the text widgets by changing the application-wide theme and text scale and then asking
 * each widget what it would show: its font, colour, lines, size hints, tooltip or repaints. Most
 * tests build a view with a builder, change the theme or a width, and compare the answer with
 * fixed numbers or with a plain Qt text layout made on the spot. Views are made once and kept
 * across theme changes, so a stale cached font or layout shows up as a wrong answer. Tests about
 * painting and layout show a window and run the event loop, because those events are delivered
 * later. The fixture loads the fonts before each test and puts the shared theme back after it.
 */
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskSelectableTextView.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QColor kOrange = veskArgb(0xFFF7931E);

class VeskTextTest : public ::testing::Test {
protected:
    void SetUp() override { VeskFonts::load(); }
    // The theme object outlives each test, so both its data and its scale are put back here.
    // Otherwise a test that ends at scale 2.0 or in the win95 look would change the pixel sizes
    // and families the next one reads.
    void TearDown() override {
        VeskTheme::application().setData(VeskThemeData::fallback());
        VeskTheme::application().setTextScale(1.0);
    }
    // Goes through setData only and leaves the text scale alone, so a test may set a scale first
    // and then switch looks under it.
    void look(VeskThemeStyle style, VeskFontValues font = VeskFontValues::inter) {
        VeskTheme::application().setData(VeskThemeData::lightTheme(kOrange, font, style));
    }
};

TEST_F(VeskTextTest, TextScaleIsCappedAtTwo) {
    // A builder called without a parent leaves the view to its caller, hence the unique_ptr. Views
    // given a parent or added to a window's layout are held by raw pointer, as their parent
    // deletes them.
    std::unique_ptr<VeskTextView> t(VeskText::primary13("Block 1"));
    struct Case {
        qreal scale;
        int pixels;
    };
    // The base size is 13 px. Scales 3.0 and 2.5 are held at 2.0, so all of the first three give
    // 13 × 2 = 26. Below the cap the product becomes whole pixels: 13 × 1.25 = 16.25 gives 16, and
    // 13 × 0.8 = 10.4 gives 10.
    for (const Case c : {Case{3.0, 26}, Case{2.5, 26}, Case{2.0, 26}, Case{1.25, 16}, Case{0.8, 10}}) {
        VeskTheme::application().setTextScale(c.scale);
        EXPECT_EQ(t->currentFont().pixelSize(), c.pixels) << c.scale;
    }
    // Text outside the kit follows the scale uncapped.
    VeskTheme::application().setTextScale(2.5);
    // 35 px at scale 2.5 corresponds to a base of 14 px; a cap at 2.0 would have given 28.
    EXPECT_EQ(QApplication::font().pixelSize(), 35);
}

// Views ask for their font on every layout and paint: one font per face and
// size is made and shared, so that its loaded engine is kept; another size,
// weight, slant, underline, text scale or look gives a font of its own.
TEST_F(VeskTextTest, AStylesFontIsMadeOncePerFaceAndSize) {
    VeskTextStyle style;
    style.size = 13;
    const VeskThemeData vesk = VeskThemeData::lightTheme(kOrange, VeskFontValues::inter, VeskThemeStyle::vesk);
    const QFont first = style.font(vesk, 1.0);
    // isCopyOf holds only for fonts that share the same data, while == would also accept an equal
    // font built afresh. Only the former shows that the font was reused.
    EXPECT_TRUE(style.font(vesk, 1.0).isCopyOf(first)) << "the same style asked again";
    EXPECT_EQ(first.pixelSize(), 13);
    EXPECT_EQ(first.family(), "Inter");

    const VeskThemeData win95 = VeskThemeData::lightTheme(kOrange, VeskFontValues::inter, VeskThemeStyle::win95);
    const struct {
        const char *what;
        std::function<void(VeskTextStyle &)> change;
        // A reference, so the theme data named here must be locals that outlive the table, as vesk
        // and win95 do.
        const VeskThemeData &look;
        qreal scale;
        // Confirms that the new font differs in the intended property. Without it, a font made
        // anew for no reason would pass the isCopyOf check.
        std::function<bool(const QFont &)> holds;
    } cases[] = {
        {"larger", [](VeskTextStyle &s) { s.size = 14; }, vesk, 1.0,
         [](const QFont &f) { return f.pixelSize() == 14; }},
        {"medium", [](VeskTextStyle &s) { s.medium = true; }, vesk, 1.0,
         [](const QFont &f) { return f.weight() == QFont::Medium; }},
        {"italic", [](VeskTextStyle &s) { s.italic = true; }, vesk, 1.0, [](const QFont &f) { return f.italic(); }},
        {"underlined", [](VeskTextStyle &s) { s.underline = true; }, vesk, 1.0,
         [](const QFont &f) { return f.underline(); }},
        {"scaled", [](VeskTextStyle &) {}, vesk, 2.0, [](const QFont &f) { return f.pixelSize() == 26; }},
        {"another look", [](VeskTextStyle &s) { s.family = VeskTextStyle::Family::look; }, win95, 1.0,
         [](const QFont &f) { return f.family() == "VT323"; }},
    };
    for (const auto &c : cases) {
        // Each case starts from a copy of the 13 px base style, so exactly one input differs from
        // the first font at a time.
        VeskTextStyle other = style;
        c.change(other);
        const QFont f = other.font(c.look, c.scale);
        EXPECT_FALSE(f.isCopyOf(first)) << c.what;
        EXPECT_TRUE(c.holds(f)) << c.what;
        EXPECT_TRUE(other.font(c.look, c.scale).isCopyOf(f)) << c.what << ", asked again";
        // Compares by value: making the variant must not have altered what the base style yields,
        // for instance by changing a shared font in place.
        EXPECT_EQ(style.font(vesk, 1.0), first) << c.what;
    }
}

// Both views exist before the first look is set, so the answers also show that currentFont follows
// the theme in force rather than the one at construction.
TEST_F(VeskTextTest, ForcedFamilyWinsOverMonospace) {
    VeskTextOptions mono;
    mono.monospace = true;
    std::unique_ptr<VeskTextView> monoText(VeskText::primary12("abc", mono));
    std::unique_ptr<VeskTextView> plain(VeskText::primary12("abc"));
    look(VeskThemeStyle::win95);
    EXPECT_EQ(monoText->currentFont().family(), "VT323");
    // QFont::family() gives back the name that was asked for, while QFontInfo reports the font Qt
    // actually matched. The second check fails if the font file did not load and a substitute was
    // taken.
    EXPECT_EQ(QFontInfo(monoText->currentFont()).family(), "VT323");
    look(VeskThemeStyle::vesk);
    EXPECT_EQ(monoText->currentFont().family(), "IBMPlexMono");
    // The requested name and the matched one are spelt differently here, so the two checks cannot
    // share one string.
    EXPECT_EQ(QFontInfo(monoText->currentFont()).family(), "IBM Plex Mono");
    EXPECT_EQ(plain->currentFont().family(), "Inter");
    look(VeskThemeStyle::dorvaneV2);
    EXPECT_EQ(QFontInfo(plain->currentFont()).family(), "Special Gothic");
}

TEST_F(VeskTextTest, InheritedBuildersFollowTheUsersFont) {
    std::unique_ptr<VeskTextView> p15(VeskText::primary15("a")), p20(VeskText::primary20("a")),
        p13(VeskText::primary13("a"));
    look(VeskThemeStyle::vesk, VeskFontValues::ibmMono);
    EXPECT_EQ(p15->currentFont().family(), "IBMPlexMono");
    EXPECT_EQ(p20->currentFont().family(), "IBMPlexMono");
    // The 13 px builder names its own family and stays on Inter while the user's font is mono;
    // only the 15 and 20 px ones switch.
    EXPECT_EQ(p13->currentFont().family(), "Inter");
    // Switching back shows that the views did not simply keep the last family they saw.
    look(VeskThemeStyle::vesk, VeskFontValues::inter);
    EXPECT_EQ(p15->currentFont().family(), "Inter");
}

TEST_F(VeskTextTest, BuilderSizesWeightsAndColours) {
    // Set before the colours are read, since the expected values in the table are taken from this
    // look's palette.
    look(VeskThemeStyle::vesk);
    const VeskColor &c = VeskTheme::application().data().colors();
    struct Case {
        VeskText::Kind kind;
        int size;
        bool medium;
        QColor color;
    };
    VeskTextOptions bold;
    bold.bold = true;
    const Case cases[] = {
        {VeskText::Kind::primary12, 12, false, c.text},
        {VeskText::Kind::primary14, 14, true, c.text},
        {VeskText::Kind::primary24, 24, true, c.text},
        {VeskText::Kind::primary40, 40, true, c.text},
        {VeskText::Kind::secondary12, 12, false, c.textSecondary},
        {VeskText::Kind::secondary15, 15, false, c.textSecondary},
    };
    for (const Case &k : cases) {
        const VeskTextStyle s = VeskText::style(k.kind);
        const QFont f = s.font(VeskTheme::application().data(), 1.0);
        EXPECT_EQ(f.pixelSize(), k.size);
        EXPECT_EQ(f.weight(), k.medium ? QFont::Medium : QFont::Normal);
        // Magenta is the ambient colour a style falls back on when it names none. These kinds name
        // their own, so magenta coming back would mean the style's colour was lost.
        EXPECT_EQ(s.resolveColor(VeskTheme::application().data(), Qt::magenta), k.color);
    }
    // bold is w500, not w700
    EXPECT_EQ(VeskText::style(VeskText::Kind::primary13, bold).font(VeskTheme::application().data(), 1).weight(),
              QFont::Medium);
    // A style without an alignment yields AlignLeft here, which makes the comparison fail cleanly
    // instead of throwing on an empty optional.
    EXPECT_EQ(VeskText::style(VeskText::Kind::primary40).align.value_or(Qt::AlignLeft), Qt::AlignHCenter);
}

TEST_F(VeskTextTest, Primary10WithoutColourTakesTheAmbientColour) {
    QWidget parent;
    QPalette pal = parent.palette();
    // Magenta is not a colour the text would get by chance, so finding it proves that it came from
    // the parent's palette.
    pal.setColor(QPalette::WindowText, Qt::magenta);
    parent.setPalette(pal);
    auto *t = VeskText::primary10("x", {}, &parent);
    EXPECT_EQ(t->currentColor(), QColor(Qt::magenta));
    // A colour given in the options wins over the parent's palette.
    VeskTextOptions red;
    red.color = Qt::red;
    auto *r = VeskText::primary10("x", red, &parent);
    EXPECT_EQ(r->currentColor(), QColor(Qt::red));
}

// A label that shows an id is cut once, in its middle, where it does not
// fit: both ends of the whole id show, with one ellipsis between, and the
// whole id is its tooltip while it shows less. An id the page shortened
// already (to its two ends, or to its head and dots) is cut from the whole.
TEST_F(VeskTextTest, AnIdThatDoesNotFitIsCutOnceInItsMiddle) {
    // 64 characters. The shortened forms below are cut from it, the first being 8e308539…b5c664f5.
    const QString whole = QStringLiteral("8e308539c4a1d0f7e2b6a9c3d5e8f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c664f5");
    const QChar cut(0x2026);
    struct Case {
        const char *name;
        QString shown;
        QString whole; // given to the label; empty: the text is the whole id
        int width;
        bool fits;
    };
    const Case cases[] = {
        {"the whole id, narrow", whole, QString(), 120, false},
        {"shortened to its two ends, narrow", whole.left(8) + cut + whole.right(8), whole, 90, false},
        {"shortened to its head and dots, narrow", whole.left(16) + QStringLiteral("..."), whole, 90, false},
        {"shortened, with room", whole.left(8) + cut + whole.right(8), whole, 600, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VeskTextOptions o;
        o.maxLines = 1;
        o.ellipsis = true;
        std::unique_ptr<VeskTextView> t(VeskText::primary13(c.shown, o));
        // Called before the lines are asked for, because it decides which string is cut. An empty
        // argument means that the text itself is the whole id.
        t->showAsId(c.whole);
        t->resize(c.width, t->heightForWidth(c.width));
        t->show();
        const auto lines = t->layoutLines(c.width);
        ASSERT_EQ(lines.size(), 1);
        const QString drawn = lines[0].text;
        // Half a pixel of slack allows for fractional glyph widths.
        EXPECT_LE(lines[0].rect.right(), c.width + 0.5) << drawn.toStdString();
        const QString id = c.whole.isEmpty() ? c.shown : c.whole;
        if (c.fits) {
            EXPECT_EQ(drawn, c.shown);
        } else {
            // Exactly one ellipsis: cutting the already shortened text again, rather than the
            // whole id, could leave two. It also ensures that the split below has a head and a
            // tail.
            ASSERT_EQ(drawn.count(cut), 1) << drawn.toStdString();
            // section(cut, 0, 0) is what stands before the ellipsis and section(cut, 1) everything
            // after it. Each must be an end of the whole id at least two characters long, so
            // neither side may vanish at 90 px.
            const QString head = drawn.section(cut, 0, 0), tail = drawn.section(cut, 1);
            EXPECT_TRUE(id.startsWith(head) && head.size() >= 2) << drawn.toStdString();
            EXPECT_TRUE(id.endsWith(tail) && tail.size() >= 2) << drawn.toStdString();
        }
        // Only a label that shows its complete id has no tooltip. The case with room still has
        // one: its text fits, but that text is the shortened form. In the first case the id is the
        // shown text itself.
        EXPECT_EQ(t->toolTip(), c.fits && c.whole.isEmpty() ? QString() : id);
    }
}

TEST_F(VeskTextTest, LineLimitEndsWithAnEllipsis) {
    VeskTextOptions two;
    two.maxLines = 2;
    std::unique_ptr<VeskTextView> t(
        VeskText::primary12("one two three four five six seven eight nine ten eleven twelve", two));
    const auto lines = t->layoutLines(80);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].text.endsWith(QChar(0x2026)));
    EXPECT_LE(lines[1].rect.width(), 80);
    // At 40 px the words would need more lines than at 80 px, so equal heights show that the limit
    // applies to the height as well as to the lines.
    EXPECT_EQ(t->heightForWidth(80), t->heightForWidth(40)); // capped at two lines
    // Without a limit the text wraps on.
    std::unique_ptr<VeskTextView> free(VeskText::primary12("one two three four five six seven eight nine ten"));
    EXPECT_GT(free->layoutLines(80).size(), 2);
}

// A short label is laid out at many widths by its parent's layout; at each
// one its lines, places and widths are those of a text layout at that width,
// the widths around its own natural width included.
TEST_F(VeskTextTest, ALabelsLinesAtEveryWidthAreThoseOfATextLayout) {
    struct Case {
        const char *text;
        Qt::Alignment align;
    };
    const Case cases[] = {{"Total Assets", Qt::AlignLeft},
                          {"With Signing Key", Qt::AlignHCenter},
                          {"Browse all assets on the network", Qt::AlignRight},
                          {"Supercalifragilistic", Qt::AlignLeft}};
    for (const Case &c : cases) {
        VeskTextOptions o;
        o.align = c.align;
        std::unique_ptr<VeskTextView> view(VeskText::primary13(QString::fromLatin1(c.text), o));
        const QString text = view->text();
        const QFont font = view->currentFont();
        QTextLayout whole(text, font);
        whole.beginLayout();
        QTextLine one = whole.createLine();
        // A line far wider than any of these labels never wraps, so its natural width is that of
        // the whole text.
        one.setLineWidth(1e6);
        const qreal natural = one.naturalTextWidth();
        whole.endLayout();
        const int n = int(std::ceil(natural));
        // n is the natural width rounded up, so n just fits and n - 1 is always too narrow: a
        // label 75.3 px wide gives n = 76, and 75 must wrap. These neighbours are where a shortcut
        // for text that fits on one line would go wrong by a pixel.
        for (const int width : {n + 40, n + 1, n, n - 1, n / 2, 30}) {
            if (width < 1) continue;
            struct Want {
                QString text;
                qreal width;
            };
            QList<Want> want;
            QTextLayout layout(text, font);
            QTextOption opt;
            // Breaks at words first and inside a word only when the word alone is too wide, which
            // is what the single long word needs at 30 px.
            opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(opt);
            layout.beginLayout();
            // createLine returns an invalid line once the text is used up, which ends the loop.
            // The width must be set before a line's length is read, since that is what decides how
            // much text it takes.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // textLength counts the space a line was broken at, while naturalTextWidth leaves
                // trailing spaces out. The view's line text must therefore keep that space and its
                // rectangle must not include it.
                want.append({text.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
            }
            layout.endLayout();
            // Asked twice: the kept layout answers as the first did.
            for (int ask = 0; ask < 2; ++ask) {
                const auto lines = view->layoutLines(width);
                ASSERT_EQ(lines.size(), want.size()) << c.text << " at " << width;
                for (int i = 0; i < lines.size(); ++i) {
                    EXPECT_EQ(lines[i].text, want[i].text) << c.text << " at " << width;
                    EXPECT_NEAR(lines[i].rect.width(), want[i].width, 0.01) << c.text << " at " << width;
                    // A 60 px line in a 100 px box starts at 20 when centred and at 40 when
                    // right-aligned. The qMax below keeps a line wider than its box at 0 instead
                    // of to the left of it.
                    qreal x = 0;
                    if (c.align & Qt::AlignHCenter) x = (width - want[i].width) / 2;
                    else if (c.align & Qt::AlignRight) x = width - want[i].width;
                    EXPECT_NEAR(lines[i].rect.left(), qMax<qreal>(0, x), 0.01) << c.text << " at " << width;
                }
                // These labels have no line limit, so however narrow the box they wrap and are
                // never reported as cut.
                EXPECT_EQ(view->isCutAt(width), false) << c.text << " at " << width;
            }
        }
    }
}

TEST_F(VeskTextTest, LookChangeRepaintsWithoutRebuilding) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *t = VeskText::primary13("Balance");
    layout->addWidget(t);
    window.show();
    look(VeskThemeStyle::win95);
    EXPECT_EQ(t->currentColor(), veskArgb(0xFF000000));
    VeskTheme::application().setData(
        VeskThemeData::darkTheme(kOrange, VeskFontValues::inter, VeskThemeStyle::dorvaneV2));
    EXPECT_EQ(t->currentColor(), veskArgb(0xFFFFFFFF));
    // The layout still holds the same widget, so the new colours came from that view and not from
    // a replacement.
    EXPECT_EQ(layout->itemAt(0)->widget(), t);
}

// Counts the paints a widget receives.
class PaintCount : public QObject {
public:
    // Counting begins when the filter is installed. Counters are declared after the window they
    // watch, so they are destroyed first and never refer to a deleted widget.
    explicit PaintCount(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // Returning false passes the event on, so the widget still paints as usual while it is
        // counted.
        return false;
    }
};

// A bar that sets every colour and style on each refresh must not repaint
// what stayed the same.
TEST_F(VeskTextTest, AStyleOrColourSetAgainUnchangedDoesNotRepaint) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *text = VeskText::primary13("Block 1");
    auto *icon = VeskSvg::icon(VeskSvgAsset::iconSuccess);
    layout->addWidget(text);
    layout->addWidget(icon);
    window.show();
    // Delivers the paints caused by showing the window before the counters are attached; otherwise
    // they would be counted as repaints.
    QCoreApplication::processEvents();
    PaintCount textPaints(text);
    PaintCount iconPaints(icon);

    const VeskTextStyle style = text->textStyle();
    for (int i = 0; i < 3; ++i) {
        text->setTextStyle(style);
        icon->setColor(std::nullopt);
        // update() only schedules a paint, so the loop must run after each round for a needless
        // repaint to arrive and be counted.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(textPaints.paints, 0);
    EXPECT_EQ(iconPaints.paints, 0);

    VeskTextStyle bigger = style;
    bigger.size += 2;
    text->setTextStyle(bigger);
    icon->setColor(QColor(Qt::red));
    QCoreApplication::processEvents();
    // At least one rather than exactly one, as Qt may merge or repeat paints.
    EXPECT_GE(textPaints.paints, 1);
    EXPECT_GE(iconPaints.paints, 1);
    EXPECT_EQ(icon->tint().value(), QColor(Qt::red));
}

// Counts LayoutRequest events. Qt posts one to a widget when its layout is invalidated, for
// example by a child calling updateGeometry(), so the counter belongs on the window and not on the
// text.
class LayoutRequestCount : public QObject {
public:
    explicit LayoutRequestCount(QWidget *w) { w->installEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::LayoutRequest) ++requests;
        return false;
    }
};

// A switch of light and dark only changes colours: the texts repaint in the
// new ones and nothing is laid out again (laying out every page was most of
// the Mode button's time). Another style or text size still re-measures.
TEST_F(VeskTextTest, OnlyALookChangeThatCanMoveSizesLaysTheWindowOutAgain) {
    // Same style and font as the dark theme set later, so that the first switch differs in nothing
    // but light and dark.
    look(VeskThemeStyle::vesk);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *text = VeskText::primary13("Block 1");
    layout->addWidget(text);
    // The stretch takes up the spare height. The text then gets just the height it asks for, which
    // the last check in the loop relies on.
    layout->addStretch();
    window.resize(400, 200);
    window.show();
    QCoreApplication::processEvents();
    LayoutRequestCount laidOut(&window);
    PaintCount paints(text);

    const VeskThemeData dark = VeskThemeData::darkTheme(kOrange, VeskFontValues::inter, VeskThemeStyle::vesk);
    VeskTheme::application().setData(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(laidOut.requests, 0);
    EXPECT_GE(paints.paints, 1);
    EXPECT_EQ(text->currentColor(), dark.colors().text);

    struct Case {
        const char *what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"another style",
         [] {
             VeskTheme::application().setData(
                 VeskThemeData::darkTheme(kOrange, VeskFontValues::inter, VeskThemeStyle::yssel));
         }},
        {"another font",
         [] {
             VeskTheme::application().setData(
                 VeskThemeData::darkTheme(kOrange, VeskFontValues::ibmMono, VeskThemeStyle::vesk));
         }},
        {"a larger text", [] { VeskTheme::application().setTextScale(1.5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VeskTheme::application().setData(dark);
        VeskTheme::application().setTextScale(1.0);
        QCoreApplication::processEvents();
        // Returning to the starting theme may itself cause a layout when the previous case changed
        // sizes. That one is delivered first and the count cleared, so only this case's change is
        // measured.
        laidOut.requests = 0;
        c.change();
        QCoreApplication::processEvents();
        EXPECT_GE(laidOut.requests, 1);
        // A request alone is not enough: the text must also have been given the height that its
        // new font needs at its present width.
        EXPECT_EQ(text->height(), text->heightForWidth(text->width())) << "laid out at its new size";
    }
}

TEST_F(VeskTextTest, ALongRunWithoutSpacesFillsEveryLineAndProseStillWrapsAtWords) {
    VeskTextOptions mono;
    mono.monospace = true;
    mono.ellipsis = false;
    // A ciphertext as the messaging page shows it: one word of 100,000 characters.
    const int length = 100000;
    std::unique_ptr<VeskTextView> cipher(VeskText::primary13(QString(length, QLatin1Char('f')), mono));
    const auto lines = cipher->layoutLines(480);
    ASSERT_GT(lines.size(), 1);
    const int perLine = int(lines[0].text.size());
    ASSERT_GT(perLine, 10);
    // Division rounded up: with 60 characters to a line, (100000 + 59) / 60 = 1667, that is 1666
    // full lines and one of 40.
    EXPECT_EQ(lines.size(), (length + perLine - 1) / perLine) << "every line but the last is full";
    qsizetype total = 0;
    for (const auto &l : lines) total += l.text.size();
    EXPECT_EQ(total, length) << "nothing left out";
    // The height is the foot of the last line rounded up to whole pixels, so that line is not
    // clipped.
    EXPECT_EQ(cipher->heightForWidth(480), int(std::ceil(lines.last().rect.bottom())));

    // Prose in the same box keeps whole words on a line; a short text set
    // after the long one is laid out anew, at the same width.
    cipher->setText(QStringLiteral("ab ") + QString(40, QLatin1Char('c')));
    const auto prose = cipher->layoutLines(480);
    ASSERT_EQ(prose.size(), 1);
    EXPECT_EQ(prose[0].text, QStringLiteral("ab ") + QString(40, QLatin1Char('c')));
    // The run's length comes from the view's own constant, so the test follows if that changes.
    // Breaking anywhere would put the first letters beside "ab "; a line holding only "ab " shows
    // that word wrapping still applies to this text.
    cipher->setText(QStringLiteral("ab ") + QString(VeskTextView::kLongRunChars, QLatin1Char('c')));
    const auto wrapped = cipher->layoutLines(480);
    ASSERT_GT(wrapped.size(), 1);
    EXPECT_EQ(wrapped[0].text, QStringLiteral("ab ")) << "the word moves to its own line";
}

// A long unbroken run of ASCII in the monospaced font is counted into lines
// rather than shaped: the lines must be the ones the text layout would make.
TEST_F(VeskTextTest, ACountedCiphertextBreaksWhereTheTextLayoutWould) {
    VeskTextOptions mono;
    mono.monospace = true;
    mono.ellipsis = false;
    QString run;
    // Steps through the 94 printable ASCII characters from 0x21 to 0x7E, without a space. As 7 and
    // 94 share no factor, each occurs once before any repeats: '!' first, then '(' and so on. The
    // punctuation among them would offer places to break if the view wrapped at words.
    for (int i = 0; i < 3000; ++i) run += QChar(char16_t(0x21 + (i * 7) % 94));
    std::unique_ptr<VeskTextView> cipher(VeskText::primary13(run + QStringLiteral("\nshort tail"), mono));
    for (const int width : {97, 240, 480, 631}) {
        QStringList expected;
        // Only the run goes through the reference layout. The tail after the newline is a
        // paragraph of its own, short enough for one line at the narrowest width, and is added by
        // hand below.
        QTextLayout layout(run, cipher->currentFont());
        QTextOption anywhere;
        anywhere.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(anywhere);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            expected << run.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        expected << QStringLiteral("short tail");
        QStringList shown;
        for (const auto &l : cipher->layoutLines(width)) shown << l.text;
        EXPECT_EQ(shown, expected) << width;
    }
    // Its natural width is the whole run on one line.
    QFontMetricsF fm(cipher->currentFont());
    // The widest paragraph decides the hint, here the run. Two pixels of slack allow for rounding
    // over 3000 characters.
    EXPECT_NEAR(cipher->sizeHint().width(), fm.horizontalAdvance(run), 2);
}

// Selection maps a point to an offset through each line's start: every line,
// counted or shaped, must start where its text stands in the whole, also
// after a counted ciphertext and in the paragraphs that follow one.
TEST_F(VeskTextTest, EveryLineStartsWhereItsTextStandsAndAClickThereSelectsFromIt) {
    VeskTextOptions mono;
    mono.monospace = true;
    mono.ellipsis = false;
    QString run;
    for (int i = 0; i < 3000; ++i) run += QChar(char16_t(0x21 + (i * 7) % 94));
    const QString prose = QStringLiteral("meet at noon by the old mill on the north road and bring the lamp");
    // The run stands alone, before, after and on both sides of other paragraphs, and the last text
    // has no run at all. A wrong count of newlines or of characters in an earlier paragraph would
    // shift the starts that follow.
    const QString texts[] = {run, run + QStringLiteral("\nshort tail"), prose + QLatin1Char('\n') + run,
                             run + QLatin1Char('\n') + prose + QLatin1Char('\n') + run, prose};
    for (const QString &text : texts) {
        VeskSelectableTextView view(text, VeskText::style(VeskText::Kind::primary13, mono));
        for (const int width : {97, 480}) {
            view.resize(width, 4000);
            const auto lines = view.layoutLines(width);
            ASSERT_FALSE(lines.isEmpty());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const auto &l = lines[i];
                // Starts are offsets into the whole text, newlines included: after 3000 characters
                // at 0 to 2999 and a newline at 3000, the tail starts at 3001.
                ASSERT_EQ(text.mid(l.start, l.text.size()), l.text) << "width " << width << ", line " << i;
                // At 97 px the lines may run past the 4000 px view, where a point would lie
                // outside it, so checking ends at the first line that does not fit.
                if (l.rect.bottom() > view.height()) break;
                // The point is at the line's left edge and half its height, clear of the
                // neighbouring lines, so it must map to the line's first character.
                EXPECT_EQ(view.offsetAt(QPointF(l.rect.left(), l.rect.center().y())), l.start)
                    << "width " << width << ", line " << i;
            }
        }
    }
}

TEST_F(VeskTextTest, TheLayoutFollowsALookThatChangesTheFont) {
    std::unique_ptr<VeskTextView> t(VeskText::primary13(QStringLiteral("one two three four five six seven eight")));
    // Laying out once before the scale changes matters: the same width is asked again afterwards,
    // and a layout kept by width alone would return the old lines.
    const int before = int(t->layoutLines(120).size());
    const QSize hintBefore = t->sizeHint();
    VeskTheme::application().setTextScale(2.0);
    EXPECT_GT(int(t->layoutLines(120).size()), before);
    EXPECT_GT(t->sizeHint().width(), hintBefore.width());
}

// A title squeezed by the buttons beside it, at the largest text size and in
// both fonts: it wraps between its words and never inside one, while a text
// held to one line, or cut on purpose, still gives way down to its ellipsis.
TEST_F(VeskTextTest, AWrappingTextKeepsItsWidestWordWholeBesideWideNeighbours) {
    // Stays in force through the look() calls in the loop, so the 24 px titles are measured at 48
    // px.
    VeskTheme::application().setTextScale(2.0);
    struct Case {
        const char *text;
        VeskFontValues font;
        const char *widest;
    };
    const Case cases[] = {
        {"Conf File Configurator", VeskFontValues::inter, "Configurator"},
        {"Conf File Configurator", VeskFontValues::ibmMono, "Configurator"},
        {"Read-only while secrets are hidden", VeskFontValues::ibmMono, "secrets"},
        {"Current slot", VeskFontValues::inter, "Current"},
    };
    for (const Case &c : cases) {
        look(VeskThemeStyle::vesk, c.font);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *title = VeskText::primary24(QString::fromLatin1(c.text));
        layout->addWidget(title, 1);
        auto *buttons = new QWidget;
        // Leaves at most 40 px of the 640 px row for the title, less than its widest word. Only
        // the title's own minimum width can keep that word whole.
        buttons->setMinimumWidth(600);
        layout->addWidget(buttons);
        row.resize(640, 400);
        row.show();
        // Delivers the pending layout requests, so the widths read below are the settled ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        const QFontMetricsF fm(title->currentFont());
        EXPECT_GE(title->width(), fm.horizontalAdvance(QString::fromLatin1(c.widest))) << c.text;
        const auto lines = title->layoutLines(title->width());
        ASSERT_FALSE(lines.isEmpty()) << c.text;
        // A break inside a word leaves a letter on both sides of it. A break at a space or after
        // the hyphen of "Read-only" does not, so both are allowed.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_FALSE(lines[i].text.back().isLetter() && lines[i + 1].text.front().isLetter())
                << c.text << ": \"" << qPrintable(lines[i].text) << "\" / \"" << qPrintable(lines[i + 1].text) << '"';
    }

    // One line with an ellipsis, a text cut on purpose and a hash or a
    // ciphertext, which is no word, may still shrink below their widest run.
    VeskTextOptions oneLine;
    oneLine.maxLines = 1;
    std::unique_ptr<VeskTextView> single(VeskText::primary13(QStringLiteral("Configurator"), oneLine));
    std::unique_ptr<VeskTextView> onPurpose(VeskText::primary13(QStringLiteral("Configurator")));
    VeskElision::markOnPurpose(onPurpose.get());
    std::unique_ptr<VeskTextView> hash(VeskText::primary13(QStringLiteral("05a300cb9dd6856b5dcdea56ff6b992fd2c7bb5a")));
    std::unique_ptr<VeskTextView> cipher(VeskText::primary13(QString(300, QLatin1Char('c'))));
    for (const VeskTextView *t : {single.get(), onPurpose.get(), hash.get(), cipher.get()}) {
        const QFontMetricsF fm(t->currentFont());
        // The floor is room for one wide letter and an ellipsis, plus a pixel for rounding. It is
        // measured in each view's own font, as the scale is still 2.0.
        EXPECT_LE(t->minimumSizeHint().width(), std::ceil(fm.horizontalAdvance(QStringLiteral("M\u2026"))) + 1)
            << qPrintable(t->text().left(20));
    }
}

TEST_F(VeskTextTest, SelectableTextUsesMonospaceUnlessForced) {
    VeskSelectableText s("txid");
    EXPECT_EQ(s.font().family(), "IBMPlexMono");
    EXPECT_EQ(s.font().pixelSize(), 13);
    EXPECT_TRUE(s.textInteractionFlags() & Qt::TextSelectableByMouse);
    // The widget already exists when the look changes, so its own font must be updated, and the
    // family that the look forces takes the place of the monospaced one.
    look(VeskThemeStyle::win95);
    EXPECT_EQ(s.font().family(), "VT323");
}
} // namespace
