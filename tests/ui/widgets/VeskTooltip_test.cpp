/*
 * Drives hover tooltips on a fake clock, so each delay is checked to the millisecond without real
 * waiting. A tip is attached to a plain control, the helper enter and leave events start and end
 * the hover, and advancing the clock runs whatever falls due. The cases then read whether the
 * bubble is shown, on which side it lies and where its geometry places the arrow. The last case
 * needs no hover: it asks one bubble for its colours under several looks.
 */
#include "tests/support/FakeClock.h"
#include "tests/support/ui/HoverEvents.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/feedback/VeskTooltipBubble.h"

#include <QEnterEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The clock is declared before the window, so it is destroyed after it: controls and tips still
// have their clock while the window takes them down.
struct Fixture {
    FakeClock clock;
    std::unique_ptr<QWidget> window{testWindow(400, 300)};
    // The window owns the control, so a test may leave it alone or delete it early. Only the
    // height varies, since the choice of side depends on y.
    QWidget *control(int y) {
        auto *c = new QWidget(window.get());
        c->setGeometry(100, y, 40, 20);
        c->show();
        return c;
    }
};

TEST(VeskTooltipTest, ShowsOnlyAfterTheCursorRestsFor400ms) {
    Fixture f;
    auto *tip = VeskTooltip::attach(f.control(10), QStringLiteral("More actions"));
    enter(static_cast<QWidget *>(tip->parent()));
    f.clock.advance(399);
    EXPECT_FALSE(tip->isShown());
    // Leaving 1 ms before the tip is due must cancel the wait. The next 500 ms would reveal a
    // timer that was left running.
    leave(static_cast<QWidget *>(tip->parent()));
    f.clock.advance(500);
    EXPECT_FALSE(tip->isShown());
    enter(static_cast<QWidget *>(tip->parent()));
    f.clock.advance(400);
    EXPECT_TRUE(tip->isShown());
    // It hides by itself 1.5 s after appearing, though the pointer stays.
    f.clock.advance(1500 + 100);
    // The 1600 ms cover the 1.5 s of display and the 100 ms fade, because a fading bubble still
    // counts as shown.
    EXPECT_FALSE(tip->isShown());
}

TEST(VeskTooltipTest, ChoosesTheSideWithMoreRoom) {
    Fixture f;
    struct Case {
        int y;
        bool above;
    };
    // Window 300 high, control 20 high: room above = y, below = 300 − 20 − y.
    const Case cases[] = {{10, false}, {260, true}, {140, false}, {141, true}};
    // With y = 140 both sides have 140 px and the tie goes below. With y = 141 there are 141 px
    // above and 139 below, so the bubble goes above.
    for (const auto &c : cases) {
        auto *control = f.control(c.y);
        auto *tip = VeskTooltip::attach(control, QStringLiteral("Close"));
        enter(control);
        f.clock.advance(400);
        ASSERT_TRUE(tip->isShown()) << c.y;
        EXPECT_EQ(tip->isAbove(), c.above) << c.y;
        const QRect bubble = tip->bubble()->geometry();
        // The bubble widget is larger than what it draws by this margin, so the margin comes off
        // before a distance is measured.
        const int m = VeskTooltipBubble::kMargin;
        // QRect::bottom() is one less than top plus height, hence the + 1. For y = 260 the arrow
        // tip must lie at 252; for y = 10, below the control, at 38.
        if (c.above) EXPECT_EQ(bubble.bottom() + 1 - m, c.y - 8) << "arrow tip 8 px above the control";
        else EXPECT_EQ(bubble.top() + m, c.y + 20 + 8) << "arrow tip 8 px below the control";
        EXPECT_TRUE(tip->bubble()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // All cases share one window, so the control goes before the next is made. The tip is its
        // child and goes with it.
        delete control;
    }
}

// A control at the window's edge (the bottom bar's Reset) keeps its bubble's
// text inside the window; the arrow still points at the control's centre.
TEST(VeskTooltipTest, ABubbleAtTheWindowsEdgeStaysInsideWithItsArrowOnTheControl) {
    Fixture f;
    const int m = VeskTooltipBubble::kMargin;
    // The first control touches the left edge and the last the right one (370 + 30 = 400). Their
    // centres are at 15 and 385, where a centred long text would overhang.
    for (int x : {0, 100, 370}) {
        auto *control = new QWidget(f.window.get());
        control->setGeometry(x, 260, 30, 20);
        control->show();
        auto *tip = VeskTooltip::attach(control, QStringLiteral("Reset / Troubleshoot, a long tooltip"));
        enter(control);
        f.clock.advance(400);
        ASSERT_TRUE(tip->isShown()) << x;
        const QRect bubble = tip->bubble()->geometry();
        EXPECT_GE(bubble.left() + m, 0) << x;
        EXPECT_LE(bubble.right() + 1 - m, 400) << x;
        EXPECT_NEAR(bubble.left() + static_cast<VeskTooltipBubble *>(tip->bubble())->arrowCentre(), x + 15, 1) << x;
        delete control;
    }
}

TEST(VeskTooltipTest, AnEmptyMessageShowsNothingAndEmptyingHidesTheBubble) {
    Fixture f;
    auto *control = f.control(100);
    auto *tip = VeskTooltip::attach(control, QString());
    enter(control);
    f.clock.advance(500);
    EXPECT_FALSE(tip->isShown());
    // The pointer has already rested 500 ms, so a message set now shows at once instead of waiting
    // another 400 ms.
    tip->setMessage(QStringLiteral("Copied"));
    f.clock.advance(1);
    EXPECT_TRUE(tip->isShown());
    tip->setMessage(QString());
    f.clock.advance(80 + 100);
    EXPECT_FALSE(tip->isShown());
}

TEST(VeskTooltipTest, LeavingHidesAfter80msAndAFadeOf100ms) {
    Fixture f;
    auto *control = f.control(100);
    auto *tip = VeskTooltip::attach(control, QStringLiteral("Reset / Troubleshoot"));
    enter(control);
    f.clock.advance(400);
    ASSERT_TRUE(tip->isShown());
    leave(control);
    // After 120 ms the 80 ms wait is over and the fade is 40 ms in. Another 70 ms make 190, past
    // the end at 180.
    f.clock.advance(80 + 40);
    EXPECT_TRUE(tip->isShown()); // fading
    f.clock.advance(70);
    EXPECT_FALSE(tip->isShown());
}

TEST(VeskTooltipBubbleTest, ColoursFollowTheLook) {
    // The bubble is built before any of the looks and outlives them, so its colours must follow
    // the look in force and not the one at construction.
    VeskTooltipBubble bubble(QStringLiteral("x"), QMarginsF(12, 6, 12, 6), true);
    {
        KitTestLook look(VeskThemeStyle::win95);
        EXPECT_EQ(bubble.backgroundColor(), veskArgb(0xFFFFFFE3));
        EXPECT_EQ(bubble.textColor(), veskArgb(0xFF000000));
    }
    {
        KitTestLook look(VeskThemeStyle::vesk);
        EXPECT_EQ(bubble.backgroundColor(), veskArgb(0xFF09090B));
        EXPECT_EQ(bubble.textColor(), veskArgb(0xFFFFFFFF));
    }
    {
        // Yssel's bubble is dark in both palettes: its text stays light on the light palette too.
        KitTestLook light(VeskThemeStyle::yssel, true);
        EXPECT_EQ(bubble.backgroundColor(), veskArgb(0xFF0D0D0F));
        EXPECT_EQ(bubble.textColor(), veskArgb(0xFFF7F7F4));
    }
    {
        KitTestLook dark(VeskThemeStyle::yssel, false);
        EXPECT_EQ(bubble.textColor(), veskArgb(0xFFFAFAFA));
    }
}
} // namespace
