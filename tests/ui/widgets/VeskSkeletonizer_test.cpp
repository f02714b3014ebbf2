/*
 * Checks a loading placeholder that covers a live child with bones measured from its text lines.
 * Bones are worked out when asked for and then cached; a new layout of the child or switching the
 * skeleton off makes the old ones invalid.
 */
#include "tests/support/FakeClock.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QGraphicsEffect>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Builds a box with two text lines and hands the first one back through text, so the test can
// change it later. The box has no parent until the skeletonizer takes it.
QWidget *content(VeskTextView **text) {
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    *text = VeskText::primary13("Block 812 312");
    l->addWidget(*text);
    l->addWidget(VeskText::secondary12("3 transactions"));
    return box;
}

TEST(VeskSkeletonizerTest, SwitchingOffShowsTheLiveChildAndOnBuildsNewBones) {
    FakeClock clock;
    VeskTextView *text = nullptr;
    VeskSkeletonizer s(content(&text), "Loading blocks", true);
    s.resize(300, 80);
    s.show();
    QCoreApplication::processEvents();
    const auto *overlay = s.findChild<QWidget *>("skeletonOverlay");
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->toolTip(), "Loading blocks");
    EXPECT_TRUE(s.child()->graphicsEffect());
    const auto bones = s.bones();
    EXPECT_EQ(bones.size(), 2); // one per text line
    EXPECT_TRUE(s.hasCachedSkeleton());

    EXPECT_EQ(s.bones()[0].rect, bones[0].rect);
    // A new layout of the child gives new bones.
    text->setText("a much longer text that gives another bone width");
    QCoreApplication::processEvents();
    EXPECT_GT(s.bones()[0].rect.width(), bones[0].rect.width());

    s.setSkeletonEnabled(false);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(s.child()->graphicsEffect());
    EXPECT_FALSE(s.hasCachedSkeleton());
    s.setSkeletonEnabled(true);
    // Switching on alone measures nothing; the bones() call below builds them, now from the longer
    // text.
    EXPECT_FALSE(s.hasCachedSkeleton());
    EXPECT_EQ(s.bones().size(), 3); // the longer text takes two lines at this width
}

TEST(VeskSkeletonizerTest, OneSweepEveryThreeSeconds) {
    EXPECT_DOUBLE_EQ(VeskSkeletonizer::sweepAt(0), -0.5);
    EXPECT_DOUBLE_EQ(VeskSkeletonizer::sweepAt(1500), 0.5);
    // The sweep runs from -0.5 towards 1.5 as -0.5 + 2 * ms / 3000, so 1500 gives 0.5, and at 3000
    // it starts over at -0.5.
    EXPECT_DOUBLE_EQ(VeskSkeletonizer::sweepAt(2999), -0.5 + 2.0 * 2999 / 3000);
    EXPECT_DOUBLE_EQ(VeskSkeletonizer::sweepAt(3000), -0.5);
}
} // namespace
