// The quote bar: the packaged quotations, stepping both ways round, the 300 s
// rotation on the fake clock (a click restarts the period), and the empty bar
// for a missing, malformed or empty file.
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MemoryTempDir.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/frame/homepage/QuoteBar.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QFile>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Tests the quote bar with small JSON files written for each case and a fake clock in place of
// real waiting. A bar reads its quotations when it is built; after that the arrows, the keys and
// the clock all move one shared index, which wraps at both ends. The tests read the index and the
// two texts after each step. A file that cannot be used must leave the bar with no quotations,
// disabled arrows and no rotation.
class QuoteBarTest : public ::testing::Test {
protected:
    // Each call writes a new numbered file, so one test can hold several at once. The QFile closes
    // as it goes out of scope, so the text is complete on disk before a bar reads it.
    QString file(const QByteArray &text) {
        const QString path = dir.path() + QStringLiteral("/quotes-%1.json").arg(++files);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    QString shown(const QuoteBar &bar) { return bar.quoteText()->text() + " | " + bar.authorText()->text(); }

    FakeClock clock;
    MemoryTempDir dir;
    int files = 0;
};

TEST_F(QuoteBarTest, ThePackagedQuotationsLoadAndTheBarStaysWithinItsHeights) {
    locator().reset();
    QuoteBar bar;
    EXPECT_GE(bar.quotes().size(), 3);
    EXPECT_FALSE(bar.previous()->isDisabled());
    EXPECT_TRUE(bar.isRotating());
    EXPECT_EQ(bar.authorText()->text(), QStringLiteral("\u2014 ") + bar.quotes()[0].author);
    EXPECT_EQ(bar.minimumHeight(), 56);
    EXPECT_EQ(bar.maximumHeight(), 72);
    EXPECT_EQ(bar.previous()->objectName(), "quote_bar_prev");
    EXPECT_EQ(bar.next()->objectName(), "quote_bar_next");
}

TEST_F(QuoteBarTest, StepsGoRoundAndAClickRestartsTheRotation) {
    // The second author is a number and the third is missing, to show that neither makes the file
    // unusable.
    QuoteBar bar(nullptr, file(R"([{"quote":"one","author":"A"},{"quote":"two","author":7},{"quote":"three"}])"));
    ASSERT_EQ(bar.quotes().size(), 3);
    EXPECT_EQ(shown(bar), "one | \u2014 A");
    bar.previous()->click();
    EXPECT_EQ(shown(bar), "three | \u2014 ") << "no author: the dash and nothing";
    bar.next()->click();
    EXPECT_EQ(shown(bar), "one | \u2014 A") << "next from the third is the first";
    bar.next()->click();
    EXPECT_EQ(shown(bar), "two | \u2014 7") << "any value is shown as its text";

    // The bar stands at 1, and a full period takes it to 2. After 299 s more, the click wraps it
    // to 0. One second later the old period would have ended, but the index holds; another 299 s
    // completes the new period and gives 1.
    clock.advance(300'000);
    EXPECT_EQ(bar.index(), 2);
    clock.advance(299'000);
    bar.next()->click();
    EXPECT_EQ(bar.index(), 0);
    clock.advance(1'000);
    EXPECT_EQ(bar.index(), 0) << "the period restarted with the click";
    clock.advance(299'000);
    EXPECT_EQ(bar.index(), 1);
}

TEST_F(QuoteBarTest, AFileThatCannotBeUsedLeavesAnEmptyBar) {
    // One wrong entry is enough to refuse a whole list, as with the 3 after a good quotation, and
    // an object in place of a list is refused too.
    const QString paths[] = {dir.path() + "/missing.json", file("[]"), file("{not json"), file(R"([{"quote":"a"},3])"),
                             file(R"({"quote":"a"})")};
    for (const QString &path : paths) {
        QuoteBar bar(nullptr, path);
        EXPECT_TRUE(bar.quotes().isEmpty()) << path.toStdString();
        EXPECT_TRUE(bar.previous()->isDisabled());
        EXPECT_TRUE(bar.next()->isDisabled());
        EXPECT_FALSE(bar.isRotating());
        // Visibility is asked relative to the bar, because the bar itself is never shown here.
        EXPECT_FALSE(bar.quoteText()->isVisibleTo(&bar));
        bar.next()->click();
        EXPECT_FALSE(bar.isRotating());
    }
}

} // namespace

namespace {
// From the keyboard: Return and Space on an arrow step as a click does; Left
// and Right on either arrow step back and on, with the focus moving to the
// arrow of that way, and the ring on it.
TEST_F(QuoteBarTest, TheArrowsStepByKeysAndLeftAndRightMoveTheFocusToTheirArrow) {
    auto window = keyboardWindow(600, 120);
    // The bar goes into a real window, which then owns it, because keyboard focus needs one.
    auto *bar = new QuoteBar(nullptr, file(R"([{"quote":"one"},{"quote":"two"},{"quote":"three"}])"));
    (new QVBoxLayout(window.get()))->addWidget(bar);
    QCoreApplication::processEvents();
    // The index carries over from step to step, starting at 0, so the order of the rows matters.
    // Left at 0 wraps to 2, and Right at 2 wraps back to 0.
    const struct {
        QWidget *from;
        Qt::Key key;
        int index;
        QWidget *focused;
    } steps[] = {
        {bar->next(), Qt::Key_Return, 1, bar->next()},         {bar->next(), Qt::Key_Space, 2, bar->next()},
        {bar->previous(), Qt::Key_Return, 1, bar->previous()}, {bar->next(), Qt::Key_Left, 0, bar->previous()},
        {bar->previous(), Qt::Key_Left, 2, bar->previous()},   {bar->previous(), Qt::Key_Right, 0, bar->next()},
        {bar->next(), Qt::Key_Right, 1, bar->next()},
    };
    for (const auto &s : steps) {
        // Focus is set afresh for each step, so a wrong focus move in one does not spoil the next.
        focusOn(s.from);
        pressKey(s.key);
        EXPECT_EQ(bar->index(), s.index) << "key " << s.key << " on " << s.from->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), s.focused) << "key " << s.key;
        ASSERT_TRUE(VeskFocusRing::current());
        EXPECT_EQ(VeskFocusRing::current()->target(), s.focused);
    }
}
} // namespace
