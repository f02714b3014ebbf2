#include "tests/support/FakeClock.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/support/ui/PageShots.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
TEST(VeskSliderTest, PointerPositionsSnapToTheSteps) {
    struct Case {
        qreal x, length, min, max;
        int divisions;
        qreal value;
    };
    const Case cases[] = {
        {100, 200, 0, 7, 7, 4},   // 3.5 rounds away from zero
        {99, 200, 0, 7, 7, 3},    // 3.465
        {-30, 200, 0, 7, 7, 0},   // left of the track: min
        {900, 200, 0, 7, 7, 7},   // past the end: max
        {50, 200, 0, 1, 0, 0.25}, // continuous
        {10, 0, 2, 5, 3, 2},      // no length: min
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(VeskSlider::valueAt(c.x, c.length, c.min, c.max, c.divisions), c.value) << c.x;
}

TEST(VeskSliderTest, APressAtTheMiddleOfA220PixelSliderGivesStepFour) {
    KitTestLook look(VeskThemeStyle::vesk); // thumb radius 10
    QList<qreal> values;
    VeskSlider slider(
        0, [&](qreal v) { values.append(v); }, 0, 7, 7);
    slider.resize(220, 20);
    slider.show();
    EXPECT_EQ(slider.usableLength(), 200);
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(110, 10));
    QTest::mouseMove(&slider, QPoint(5, 10));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(values, (QList<qreal>{4, 0}));
    // A value outside the range draws the thumb at the nearest end.
    slider.setValue(12);
    EXPECT_EQ(slider.thumbRect().left(), 200);
    KitTestLook terminal(VeskThemeStyle::yssel);
    EXPECT_EQ(slider.thumbRadius(), 6);
}

// The look's measures hold at 100 %; a larger text size grows the slider
// with it (the terminal look's 12 px thumb beside 26 px text was a speck),
// and a smaller one keeps them.
TEST(VeskSliderTest, TheThumbTrackAndHeightGrowWithALargerTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    for (const VeskThemeStyle style : {VeskThemeStyle::yssel, VeskThemeStyle::vesk}) {
        KitTestLook look(style);
        const qreal radius = style == VeskThemeStyle::yssel ? 6 : 10;
        const std::unique_ptr<QWidget> window(testWindow(400, 200));
        auto *slider = new VeskSlider(
            7, [](qreal) {}, 0, 7, 7, window.get());
        slider->setGeometry(0, 0, 220, slider->sizeHint().height());
        slider->show();
        for (const qreal scale : {1.0, 2.0, 0.8, 1.5, 1.0}) {
            SCOPED_TRACE(scale);
            VeskTheme::application().setTextScale(scale);
            QCoreApplication::processEvents();
            const qreal grown = qMax<qreal>(1, scale);
            EXPECT_EQ(slider->thumbRadius(), radius * grown);
            EXPECT_EQ(slider->height(), qRound(20 * grown));
            EXPECT_TRUE(QRectF(slider->rect()).contains(slider->thumbRect())) << "the thumb at the end, whole";
            savePageShot(window.get(), QStringLiteral("slider-%1-%2").arg(int(style)).arg(scale * 100));
        }
    }
}

TEST(VeskCheckboxTest, APressDraggedAwayEndsUnpressedAndChangesNothing) {
    int calls = 0;
    VeskCheckbox box(
        false, [&](bool) { ++calls; }, "Delete wallet files");
    box.resize(box.sizeHint());
    box.show();
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box.isPressed());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_FALSE(box.isPressed());
    EXPECT_EQ(calls, 0);
    bool proposed = false;
    box.setOnChanged([&](bool v) {
        proposed = v;
        ++calls;
    });
    // The label takes the click too.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 3, box.height() / 2));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(proposed);
    EXPECT_FALSE(box.value()); // controlled: the owner sets it
}

// The check box's box and the status dot are drawn at the Part's 16 and 7 px
// at 100 % and grow with a larger text size, as the kit's icons do: at 200 %
// they stood small beside text twice as large. A checked box in every look.
TEST(VeskCheckboxTest, TheBoxAndTheStatusDotGrowWithTheTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    struct Mark {
        const char *what;
        std::function<QWidget *(QWidget *)> make;
        int side;
    };
    const Mark marks[] = {
        {"check box",
         [](QWidget *parent) {
             return new VeskCheckbox(
                 true, [](bool) {}, QString(), parent);
         },
         16},
        {"status dot", [](QWidget *parent) { return new VeskStatusDot(VeskStatusTone::success, parent); }, 7},
    };
    for (const VeskThemeStyle style :
         {VeskThemeStyle::vesk, VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::dorvaneV2})
        for (const Mark &mark : marks) {
            SCOPED_TRACE(std::string(mark.what) + " in look " + std::to_string(int(style)));
            KitTestLook look(style);
            const std::unique_ptr<QWidget> window(testWindow(200, 100));
            QWidget *w = mark.make(window.get());
            w->show();
            for (const qreal scale : {1.0, 2.0, 1.0}) {
                VeskTheme::application().setTextScale(scale);
                QCoreApplication::processEvents();
                w->resize(w->sizeHint());
                EXPECT_EQ(w->sizeHint(), QSize(mark.side, mark.side) * scale) << scale;
                EXPECT_EQ(drawnHeight(w), qRound(mark.side * scale)) << scale;
            }
        }
}

TEST(VeskCheckboxTest, FillFollowsTheLook) {
    VeskCheckbox box(true, [](bool) {});
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_EQ(box.boxFill(), veskArgb(0xFFAA5F06));
    }
    {
        KitTestLook look(VeskThemeStyle::win95);
        EXPECT_EQ(box.boxFill(), veskArgb(0xFFFFFFFF)); // surfaceSecondary under the sunken bevel
    }
    {
        KitTestLook look(VeskThemeStyle::yssel);
        box.setValue(false);
        EXPECT_EQ(box.boxFill(), QColor(Qt::transparent));
    }
}

TEST(VeskSwitchTest, StartsAtItsValueAndAnimatesLaterChanges) {
    FakeClock clock;
    KitTestLook look(VeskThemeStyle::vesk);
    VeskSwitch on(true, [](bool) {});
    on.show();
    EXPECT_EQ(on.position(), 1); // no animation at creation
    EXPECT_EQ(on.knobRect().right(), on.trackSize().width() - 2);
    on.setValue(false);
    clock.advance(90);
    EXPECT_GT(on.position(), 0);
    EXPECT_LT(on.position(), 1);
    clock.advance(100);
    EXPECT_EQ(on.position(), 0);
    EXPECT_EQ(on.trackColor(), VeskTheme::application().data().colors().surface);

    // A press released anywhere proposes the negation.
    QList<bool> proposed;
    on.setOnChanged([&](bool v) { proposed.append(v); });
    QTest::mousePress(&on, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(&on, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(proposed, (QList<bool>{true}));
    KitTestLook modern(VeskThemeStyle::dorvaneV2);
    EXPECT_EQ(on.trackSize(), QSize(30, 18));
}

// A switch grows with the text: at 200 % its track and knob are twice their
// size, the knob still inside the track at each end.
TEST(VeskSwitchTest, GrowsWithTheText) {
    for (const VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        KitTestLook look(style);
        VeskTheme::application().setTextScale(1.0);
        VeskSwitch off(false, [](bool) {});
        const QSize base = off.trackSize();
        const QRectF knob = off.knobRect();
        VeskTheme::application().setTextScale(2.0);
        QCoreApplication::processEvents();
        VeskSwitch on(true, [](bool) {});
        EXPECT_EQ(off.trackSize(), base * 2) << toName(style).toStdString();
        EXPECT_EQ(off.size(), base * 2);
        EXPECT_NEAR(off.knobRect().height(), knob.height() * 2, 0.5);
        EXPECT_GE(off.knobRect().left(), 0);
        EXPECT_LE(on.knobRect().right(), on.trackSize().width());
        VeskTheme::application().setTextScale(1.0);
    }
}

// An off switch stands out from the page at 3:1 in every look, as a control
// should (in Yssel dark its border-coloured track all but vanished), and its
// knob stands out from its track.
TEST(VeskSwitchTest, AnOffSwitchStandsOutFromThePageInEveryLook) {
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        for (const bool light : {true, false}) {
            if (!light && !b.supportsDark) continue;
            KitTestLook look(b.style, light);
            const VeskColor &c = VeskTheme::application().data().colors();
            VeskSwitch off(false, [](bool) {});
            const QString name = b.id() + (light ? "-light" : "-dark");
            const QColor track = VeskContrast::over(off.trackColor(), c.background);
            const bool modern = VeskTheme::application().data().chrome().modernControls;
            // The track, or its outline, against the page.
            const QColor edge = modern ? track : off.borderColor();
            EXPECT_GE(VeskContrast::ratio(edge, c.background), VeskContrast::kLarge) << name.toStdString();
            EXPECT_GE(VeskContrast::ratio(off.knobColor(), track), VeskContrast::kLarge) << name.toStdString();
        }
    }
}

// The toggle's pill (30 x 20 px at 100 %, its knob 15 wide) grows with the
// text size as the check box does, with and without its label: at 200 % it
// stood small beside a label twice as large.
TEST(VeskToggleTest, ThePillAndItsKnobGrowWithTheTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    for (const QString &label : {QString(), QStringLiteral("Auto-refresh")}) {
        for (const VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
            SCOPED_TRACE(label.toStdString() + " in look " + std::to_string(int(style)));
            KitTestLook look(style);
            const std::unique_ptr<QWidget> window(testWindow(400, 100));
            auto *toggle = new VeskToggle(
                true, [](bool) {}, label, window.get());
            toggle->show();
            for (const qreal scale : {1.0, 1.5, 2.0, 1.0}) {
                VeskTheme::application().setTextScale(scale);
                QCoreApplication::processEvents();
                toggle->resize(toggle->sizeHint());
                EXPECT_EQ(toggle->pillRect().size(), QSizeF(30, 20) * scale) << scale;
                EXPECT_NEAR(toggle->knobRect().width(), 15 * scale, 0.01) << scale;
                EXPECT_NEAR(toggle->knobRect().right(), toggle->pillRect().right() - scale, 0.01)
                    << "on: the knob at the pill's right end, " << scale;
                EXPECT_LE(toggle->pillRect().height(), toggle->height()) << scale;
                if (label.isEmpty()) {
                    EXPECT_EQ(toggle->sizeHint(), QSize(30, 20) * scale) << scale;
                    EXPECT_EQ(drawnHeight(toggle), qRound(20 * scale)) << scale;
                }
            }
        }
    }
}

TEST(VeskToggleTest, ClickProposesTheNegationAndTheKnobSlides) {
    FakeClock clock;
    bool proposed = false;
    VeskToggle toggle(
        false, [&](bool v) { proposed = v; }, "Show raw");
    toggle.resize(toggle.sizeHint());
    toggle.show();
    const qreal left = toggle.knobRect().left();
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(2, toggle.height() / 2));
    EXPECT_TRUE(proposed);
    toggle.setValue(true);
    clock.advance(200);
    EXPECT_NEAR(toggle.knobRect().right(), toggle.pillRect().right() - 1, 0.01);
    EXPECT_GT(toggle.knobRect().left(), left);
}
} // namespace
