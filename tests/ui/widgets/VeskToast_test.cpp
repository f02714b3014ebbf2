#include "tests/support/FakeClock.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/feedback/VeskToast.h"
#include "ui/widgets/feedback/VeskToastCard.h"
#include "ui/widgets/feedback/VeskToastHost.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
QStringList messages(VeskToastHost *host) {
    QStringList out;
    for (auto *c : host->cards()) out << c->message();
    return out;
}

TEST(VeskToastTest, ToastsStackTopRightOldestFirstAndEachLeavesFourSecondsAfterItsArrival) {
    FakeClock clock;
    std::unique_ptr<QWidget> window(testWindow(1000, 700));
    showVeskToast(window.get(), QStringLiteral("Copied to clipboard"));
    clock.advance(1000);
    showVeskToast(window.get(), QStringLiteral("Connecting to node"));
    clock.advance(500);
    showVeskToast(window.get(), QStringLiteral("Update failed: timeout"), VeskToastVariant::destructive);
    clock.advance(300); // all three have animated in
    VeskToastHost *host = VeskToastHost::of(VeskOverlayHost::of(window.get()));
    ASSERT_EQ(host->cards().size(), 3);
    const auto cards = host->cards();
    // Top right, 16 px from the edges, oldest on top, 8 px apart.
    for (auto *card : cards) {
        const QRect g(card->mapTo(window.get(), QPoint(0, 0)), card->size());
        EXPECT_EQ(g.right() + 1, 1000 - 16);
        EXPECT_EQ(g.width(), 320);
    }
    EXPECT_EQ(cards[0]->mapTo(window.get(), QPoint(0, 0)).y(), 16);
    EXPECT_EQ(cards[1]->mapTo(window.get(), QPoint(0, 0)).y(),
              cards[0]->mapTo(window.get(), QPoint(0, 0)).y() + cards[0]->height() + 8);
    EXPECT_EQ(cards[2]->borderColor(), VeskTheme::application().data().colors().error);
    EXPECT_EQ(cards[2]->textColor(), VeskTheme::application().data().colors().error);
    EXPECT_EQ(cards[0]->borderColor(), VeskTheme::application().data().colors().border);

    // t = 1800 now. The first leaves at 4000 (+220 ms to fade), the second at 5000, the third at 5500.
    clock.advance(4000 + 220 - 1800);
    EXPECT_EQ(messages(host), (QStringList{"Connecting to node", "Update failed: timeout"}));
    clock.advance(1000);
    EXPECT_EQ(messages(host), (QStringList{"Update failed: timeout"}));
    // The remaining card moved up.
    EXPECT_EQ(host->cards()[0]->mapTo(window.get(), QPoint(0, 0)).y(), 16);
    EXPECT_TRUE(host->layer(VeskToastPosition::topRight));
    clock.advance(500);
    EXPECT_TRUE(host->cards().isEmpty());
    // With no toast left the layer is gone, so it blocks no clicks.
    EXPECT_FALSE(host->layer(VeskToastPosition::topRight));
}

// More toasts than the window has room for stack inside it: those past its
// foot wait, each showing (and starting its four seconds) once the toasts
// above it leave.
TEST(VeskToastTest, ToastsThatWouldRunPastTheWindowsFootWaitInsideIt) {
    FakeClock clock;
    std::unique_ptr<QWidget> window(testWindow(1000, 300));
    for (int i = 0; i < 6; ++i) showVeskToast(window.get(), QStringLiteral("Toast %1").arg(i));
    clock.advance(300);
    VeskToastHost *host = VeskToastHost::of(VeskOverlayHost::of(window.get()));
    const auto shown = [&] {
        QStringList out;
        for (auto *card : host->cards()) {
            if (!card->isVisibleTo(window.get())) continue;
            const QRect g(card->mapTo(window.get(), QPoint(0, 0)), card->size());
            // (A card sliding in comes from the window's side.)
            EXPECT_TRUE(g.top() >= 0 && g.bottom() < window->height())
                << qPrintable(card->message()) << " lies past the window's foot";
            out << card->message();
        }
        return out;
    };
    const QStringList first = shown();
    ASSERT_GE(first.size(), 1);
    ASSERT_LT(first.size(), 6) << "six toasts do not fit 300 px";
    EXPECT_EQ(first.first(), "Toast 0");
    // The first leave after their four seconds; the next come up in order.
    clock.advance(4000 + 220 - 300);
    const QStringList next = shown();
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(next.first(), QStringLiteral("Toast %1").arg(first.size()));
    // Each of them stays its four seconds from when it showed.
    clock.advance(3000);
    EXPECT_EQ(shown().first(), next.first());
    for (int i = 0; i < 10 && !host->cards().isEmpty(); ++i) clock.advance(4300);
    EXPECT_TRUE(host->cards().isEmpty()) << "every toast showed and left";
}

TEST(VeskToastTest, TheCrossHidesACardAtOnceAndRemovesIt220msLater) {
    FakeClock clock;
    std::unique_ptr<QWidget> window(testWindow(1000, 700));
    showVeskToast(window.get(), QStringLiteral("one"));
    showVeskToast(window.get(), QStringLiteral("two"));
    clock.advance(300);
    VeskToastHost *host = VeskToastHost::of(VeskOverlayHost::of(window.get()));
    VeskToastCard *first = host->cards()[0];
    EXPECT_EQ(first->progress(), 1);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->dismissRect().center().toPoint());
    clock.advance(200);
    EXPECT_EQ(first->progress(), 0); // faded out
    EXPECT_EQ(host->cards().size(), 2);
    clock.advance(19);
    EXPECT_EQ(host->cards().size(), 2);
    clock.advance(1);
    EXPECT_EQ(messages(host), QStringList{"two"});
}

TEST(VeskSnackBarTest, ShowsThreeSecondsAndItsCrossClosesItSooner) {
    FakeClock clock;
    std::unique_ptr<QWidget> window(testWindow(800, 600));
    showSnackBar(window.get(), QStringLiteral("Error accessing clipboard"));
    showSnackBar(window.get(), QStringLiteral("second"));
    VeskSnackBar *bar = VeskSnackBar::current(window.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), "Error accessing clipboard");
    EXPECT_EQ(bar->geometry().bottom() + 1, 600);
    EXPECT_EQ(bar->width(), 800);
    auto *close = bar->findChild<QWidget *>("snackBarClose");
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    flushDeletes();
    bar = VeskSnackBar::current(window.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), "second");
    clock.advance(2999);
    EXPECT_EQ(VeskSnackBar::current(window.get()), bar);
    clock.advance(1);
    flushDeletes();
    EXPECT_EQ(VeskSnackBar::current(window.get()), nullptr);
}

TEST(VeskOverlayHostTest, LayersStayAboveContentAddedLater) {
    std::unique_ptr<QWidget> window(testWindow(800, 600));
    showVeskToast(window.get(), QStringLiteral("on top"));
    auto *late = new QWidget(window.get());
    late->setGeometry(0, 0, 800, 600);
    late->show();
    QCoreApplication::processEvents();
    QWidget *layer = VeskToastHost::of(VeskOverlayHost::of(window.get()))->layer(VeskToastPosition::topRight);
    ASSERT_TRUE(layer);
    const auto kids = window->children();
    EXPECT_GT(kids.indexOf(layer), kids.indexOf(late)); // later in the list = painted above
}
} // namespace
