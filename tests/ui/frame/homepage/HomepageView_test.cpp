// The dashboard view: where the cards stand in the filled and scrolled
// layouts, edit mode, dragging with the pointer (cards are kept, not rebuilt),
// removal and the save failure toast.
#include "core/utils/ServiceLocator.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/frame/homepage/TestHomepage.h"
#include "ui/frame/homepage/HomepageCell.h"
#include "ui/frame/homepage/HomepageDragPicture.h"
#include "ui/frame/homepage/HomepageEditBar.h"
#include "ui/frame/homepage/HomepageRoundBadge.h"
#include "ui/frame/homepage/HomepageView.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskTabOrder.h"
#include "ui/widgets/feedback/VeskToastCard.h"
#include "ui/widgets/feedback/VeskToastHost.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Drives the dashboard view in a real window and checks where its cards end up. Layouts and
// catalogs go into a test provider, the view builds one cell per usable slot, and the tests read
// back cell positions, the provider's order and the identity of the card widgets. From a height of
// 480, a layout with a full card fills the view; below that, without a full card, or in edit mode,
// everything scrolls, so many tests run at a height on each side of the limit. Edits go through
// the provider, which holds the order shown and saves it when editing is done.
class HomepageViewTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    // The view belongs to the window, so its plain pointer is cleared before the window is
    // destroyed. Pending deletions are run before the locator is emptied, so nothing is left to be
    // deleted after it.
    void TearDown() override {
        view = nullptr;
        window.reset();
        flushDeletes();
        locator().reset();
    }

    // Waits for the provider to load before building the view, so the cards are there when it
    // returns. It may be called again within a test: the old window is then destroyed with its
    // view, and pointers to earlier cells are no longer valid. The default size is tall enough for
    // the filled layout.
    void open(const QStringList &ids, QSize size = QSize(1200, 700), HomepageCatalog catalog = testHomepageCatalog()) {
        provider = std::make_shared<TestHomepageProvider>(testHomepageLayout(ids), std::move(catalog));
        ASSERT_TRUE(pollUntil([&] { return provider->isLoaded(); }));
        window.reset(new QWidget);
        auto *layout = new QVBoxLayout(window.get());
        // Without margins the view is exactly as large as the window, so the sizes passed in can
        // be compared directly with positions in the view.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new HomepageView(provider);
        layout->addWidget(view);
        window->resize(size);
        window->show();
        QCoreApplication::processEvents();
    }
    // A card's place in the view's coordinates.
    QRect placeOf(const QString &id) const {
        HomepageCell *c = view->cell(id);
        return QRect(c->mapTo(view, QPoint(0, 0)), c->size());
    }
    QRect placeOf(QWidget *w) const { return QRect(w->mapTo(view, QPoint(0, 0)), w->size()); }
    // Asks whether the card would be seen with the window open, whatever the state of the window
    // itself. A card without a cell counts as not shown.
    bool shown(const QString &id) const { return view->cell(id) && view->cell(id)->isVisibleTo(window.get()); }
    // Goes through the provider instead of the button, then lets the view build its edit layout
    // before anything is measured.
    void startEditing() {
        provider->startEdit();
        QCoreApplication::processEvents();
    }

    // Declared first, so the look is in force before a view is made and is the last member
    // destroyed. The gap between cards is 16 in this look.
    KitTestLook look{VeskThemeStyle::vesk};
    std::shared_ptr<TestHomepageProvider> provider;
    std::unique_ptr<QWidget> window;
    HomepageView *view = nullptr;
};

TEST_F(HomepageViewTest, TheDefaultLayoutFillsTheHeightWithA400WideLeftColumn) {
    open(kTestDefaultCards);
    ASSERT_TRUE(view->isFilled());
    const QRect bar = placeOf("quote_bar");
    EXPECT_EQ(bar.topLeft(), QPoint(0, 0));
    EXPECT_EQ(bar.width(), view->width());
    const QRect balance = placeOf("balance_card"), receive = placeOf("receive_card"), send = placeOf("send_card");
    for (const QRect &half : {balance, receive, send}) {
        EXPECT_EQ(half.x(), 0);
        EXPECT_LE(half.width(), 400);
        EXPECT_GE(half.width(), 380) << "the column is exactly 400 wide, less its scroll bar at most";
    }
    // QRect::bottom() is the last row inside the rectangle, so one is added before the gap. A bar
    // 60 high at top 0 has its bottom at 59, and the next card starts at 59 + 1 + 16 = 76.
    EXPECT_EQ(balance.top(), bar.bottom() + 1 + 16);
    EXPECT_EQ(receive.top(), balance.bottom() + 1 + 16);
    EXPECT_EQ(send.top(), receive.bottom() + 1 + 16);
    const QRect edit = placeOf(view->editButton());
    EXPECT_GT(edit.top(), send.bottom());
    EXPECT_LT(edit.right(), 400);
    const QRect table = placeOf("ridovuvi_table");
    EXPECT_EQ(table.left(), 400 + 16);
    EXPECT_EQ(table.right(), view->width() - 1);
    EXPECT_EQ(table.top(), balance.top());
    EXPECT_EQ(table.bottom(), view->height() - 1) << "the full card fills the rest of the height";
}

// A full card whose height follows its width, telling the widths it was asked at.
class WidthsAsked : public QWidget {
public:
    // The size policy's flag is set in addition to the override below, so a layout learns that the
    // height depends on the width whichever of the two it asks.
    explicit WidthsAsked(QList<int> &asked) : asked_(asked) {
        QSizePolicy p = sizePolicy();
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Appending is allowed in a const method because the list is reached through a reference
        // and is not part of the widget. The returned height is constant: only the widths asked
        // for matter.
        asked_.append(width);
        return 200;
    }
    QSize sizeHint() const override { return QSize(300, 200); }

private:
    QList<int> &asked_;
};

TEST_F(HomepageViewTest, TheCardsAreMadeAtOnceAndPlacedOnlyAtTheSizeTheViewIsShownAt) {
    // Made before it has a size of its own (Qt's default would fill): the
    // cards are there, but no layout is built for a height it never shows,
    // and the full card is measured only at widths of the shown view.
    QList<int> asked;
    HomepageCatalog catalog = testHomepageCatalog();
    // Uses the id of the table in the default layout, so the probe stands where the full card
    // would.
    catalog.insert({"ridovuvi_table", "Transaction History", {WidgetSize::full}, std::nullopt, [&asked](WidgetSize) {
                        return new WidthsAsked(asked);
                    }});
    provider = std::make_shared<TestHomepageProvider>(testHomepageLayout(kTestDefaultCards), catalog);
    ASSERT_TRUE(pollUntil([&] { return provider->isLoaded(); }));
    window.reset(new QWidget);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // Made with no parent and not yet shown, so the view has no real size to choose a layout by.
    view = new HomepageView(provider);
    for (const QString &id : kTestDefaultCards) EXPECT_TRUE(view->cell(id)) << id.toStdString();
    EXPECT_FALSE(view->isFilled());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("HomepageFilled")));

    layout->addWidget(view);
    // One pixel below the 480 from which the view fills, so the first layout built has to be the
    // scrolled one.
    window->resize(1200, 479);
    window->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isFilled());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("HomepageFilled")));
    EXPECT_EQ(placeOf("balance_card").width(), 400);
    EXPECT_EQ(placeOf("ridovuvi_table").left(), 400 + 16);
    ASSERT_FALSE(asked.isEmpty());
    // What the 400-wide column and the gap leave of the viewport: 784 when the viewport is 1200
    // wide. A scroll bar narrows both sides of the comparison alike.
    const int shownWidth = view->scrollView()->viewport()->width() - 400 - 16;
    EXPECT_EQ(placeOf("ridovuvi_table").width(), shownWidth);
    // Wider questions are accepted; a narrower one would mean the card was measured for a size
    // that is never on screen.
    for (int width : asked) EXPECT_GE(width, shownWidth) << "measured at a width the view never shows";

    // Crossing the limit while open must switch layouts too, which happens through events and is
    // polled for.
    window->resize(1200, 700);
    ASSERT_TRUE(pollUntil([&] { return view->isFilled(); }));
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("HomepageFilled")));
}

TEST_F(HomepageViewTest, BelowTheFillHeightOrInEditModeEverythingScrolls) {
    open(kTestDefaultCards, QSize(1200, 479));
    EXPECT_FALSE(view->isFilled());
    // The bar on top, then the halves in a 400-wide column beside the full card.
    EXPECT_EQ(placeOf("quote_bar").width(), view->scrollView()->viewport()->width());
    EXPECT_EQ(placeOf("balance_card").width(), 400);
    EXPECT_EQ(placeOf("ridovuvi_table").left(), 400 + 16);
    EXPECT_EQ(placeOf("ridovuvi_table").top(), placeOf("balance_card").top());
    EXPECT_GT(placeOf(view->editButton()).top(), placeOf("send_card").bottom());

    window->resize(1200, 700);
    ASSERT_TRUE(pollUntil([&] { return view->isFilled(); }));
    // The window stays 700 high, so edit mode alone is what ends the filled layout.
    startEditing();
    EXPECT_FALSE(view->isFilled());
    EXPECT_FALSE(view->editButton()->isVisibleTo(window.get()));
    EXPECT_TRUE(view->editBar()->isVisibleTo(window.get()));
    // The cards stand in from the edges so their remove badges show.
    EXPECT_EQ(placeOf("quote_bar").topLeft(), QPoint(8, 8));
    HomepageRoundBadge *badge = view->removeBadge("quote_bar");
    ASSERT_TRUE(badge);
    // The badge starts 8 px above and to the left of its card. Without the inset just checked,
    // that part would fall outside the view.
    EXPECT_EQ(placeOf(badge).topLeft(), QPoint(0, 0));
    EXPECT_EQ(badge->objectName(), "HomepageRemove-quote_bar");
    // Cells carry this prefix only while editing; after saving, the name starts with
    // "HomepageWidget-" instead, as the test of the Done button checks.
    EXPECT_EQ(view->cell("quote_bar")->objectName(), "HomepageDrag-quote_bar");
}

TEST_F(HomepageViewTest, AFourthHalfGetsAMiddleColumnAndTheBarMovesLeft) {
    HomepageCatalog catalog = testHomepageCatalog();
    // The usual catalog has no such card, and a fourth half is what brings in the middle column.
    catalog.insert(testHomepageEntry("extra", {WidgetSize::half}));
    for (int height : {700, 400}) {
        open({"quote_bar", "balance_card", "receive_card", "send_card", "extra", "ridovuvi_table"}, QSize(1200, height),
             catalog);
        EXPECT_EQ(view->isFilled(), height >= 480);
        const QRect bar = placeOf("quote_bar");
        EXPECT_EQ(bar.left(), 0) << height;
        // An upper bound only, as a scroll bar may take some of the column's width.
        EXPECT_LE(bar.width(), 400) << height;
        EXPECT_GE(placeOf("balance_card").top(), bar.bottom()) << height;
        const QRect extra = placeOf("extra"), table = placeOf("ridovuvi_table");
        EXPECT_EQ(extra.top(), bar.top()) << height;
        EXPECT_EQ(extra.left(), 400 + 16) << height;
        EXPECT_GT(table.left(), extra.right()) << height;
        // The left column and its gap leave 784 of 1200 px, which the middle and right columns
        // share equally. The tolerance of 16 allows for a scroll bar in just one of them.
        EXPECT_NEAR(extra.width(), table.width(), 16) << height;
    }
}

TEST_F(HomepageViewTest, WithoutFullCardsHalvesPairInRowsAndAnEmptyLayoutShowsOnlyTheEditButton) {
    // The window is 700 high, yet nothing is filled, because no full card is there to take the
    // rest of the height. The first two halves share a row, the bar takes its own, and the last
    // half has no partner.
    open({"balance_card", "receive_card", "quote_bar", "send_card"});
    EXPECT_FALSE(view->isFilled());
    const QRect a = placeOf("balance_card"), b = placeOf("receive_card"), bar = placeOf("quote_bar"),
                c = placeOf("send_card");
    EXPECT_EQ(a.top(), b.top());
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(b.left(), a.right() + 1 + 16);
    EXPECT_GT(bar.top(), a.bottom());
    EXPECT_GT(c.top(), bar.bottom());
    EXPECT_EQ(c.width(), bar.width()) << "a half card followed by nothing stands alone at full width";

    open({});
    EXPECT_TRUE(view->editButton()->isVisibleTo(window.get()));
    EXPECT_TRUE(view->findChildren<HomepageCell *>().isEmpty());
}

// Tab reads the cards a column down before the next, in the layout that fills
// the height as in the one that scrolls (where the cards are placed by hand),
// and rows of halves a row across; "Edit homepage" comes last.
TEST_F(HomepageViewTest, TabReadsAColumnDownBeforeTheNextInEveryLayout) {
    HomepageCatalog catalog = testHomepageCatalog();
    catalog.insert(testHomepageEntry("extra", {WidgetSize::half}));
    // The ids already stand in the order expected from Tab: the left column, the extra card in the
    // middle, then the table. The list therefore serves as both layout and expected result.
    const QStringList withMiddle{"quote_bar", "balance_card", "receive_card", "send_card", "extra", "ridovuvi_table"};
    const QStringList inRows{"balance_card", "receive_card", "quote_bar", "send_card"};
    const struct {
        QStringList ids;
        QSize size;
        QStringList read;
    } cases[] = {
        {kTestDefaultCards,
         QSize(1200, 700),
         {"quote_bar", "balance_card", "receive_card", "send_card", "ridovuvi_table"}},
        {kTestDefaultCards,
         QSize(1200, 479),
         {"quote_bar", "balance_card", "receive_card", "send_card", "ridovuvi_table"}},
        {kTestDefaultCards,
         QSize(700, 300),
         {"quote_bar", "balance_card", "receive_card", "send_card", "ridovuvi_table"}},
        {withMiddle, QSize(1200, 700), withMiddle},
        {withMiddle, QSize(1200, 400), withMiddle},
        {inRows, QSize(900, 400), inRows},
    };
    for (const auto &c : cases) {
        open(c.ids, c.size, catalog);
        QStringList read;
        // The reading order yields the card widgets themselves, whose names are the ids after
        // "card-". Stripping that prefix makes them comparable with the layout, and the edit
        // button gets a short name of its own.
        for (QWidget *w : veskReadingOrder(view))
            read << (w == view->editButton() ? QStringLiteral("edit")
                                             : w->objectName().remove(QStringLiteral("card-")));
        EXPECT_EQ(read, c.read + QStringList{"edit"})
            << c.ids.join(' ').toStdString() << " at " << c.size.width() << "x" << c.size.height();
    }
}

TEST_F(HomepageViewTest, BadSlotsAreSkippedAndKept) {
    // Of these four slots two can be shown: "gone" is not in the catalog, and the second quote_bar
    // repeats a card already placed.
    HomepageConfiguration config = testHomepageLayout({"quote_bar", "gone", "balance_card", "quote_bar"});
    config.widgets[2].size = WidgetSize::full; // not a size it supports
    provider = std::make_shared<TestHomepageProvider>(config);
    window.reset(new QWidget);
    // Unlike open(), this makes the view before the provider has loaded, so the wait below covers
    // both the loading and the view's reaction to it.
    view = new HomepageView(provider, window.get());
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(pollUntil([&] { return provider->isLoaded() && view->editButton()->isEnabled(); }));
    EXPECT_FALSE(view->cell("gone"));
    EXPECT_EQ(view->findChildren<HomepageCell *>().size(), 2);
    ASSERT_TRUE(view->cell("balance_card"));
    // The unsupported size falls back to one the card has, but only in the cell.
    EXPECT_EQ(view->cell("balance_card")->widgetSize(), WidgetSize::half);
    // The provider still holds all four slots with the size as configured: what the view cannot
    // show is not dropped from the layout.
    EXPECT_EQ(provider->shownIds(), (QStringList{"quote_bar", "gone", "balance_card", "quote_bar"}));
    EXPECT_EQ(provider->shown()[2].size, WidgetSize::full);
}

TEST_F(HomepageViewTest, DraggingReordersLiveKeepsTheCardsAndAReleaseOutsideKeepsTheOrder) {
    open(kTestDefaultCards);
    view->editButton()->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(provider->editing());
    // The content widgets are remembered as pointers, so the comparison at the end fails if
    // reordering rebuilt a card instead of moving it.
    QHash<QString, QWidget *> contents;
    for (const QString &id : kTestDefaultCards) contents[id] = view->cell(id)->content();

    HomepageCell *a = view->cell("balance_card");
    HomepageCell *b = view->cell("send_card");
    const QPoint start = a->rect().center();
    QTest::mousePress(a, Qt::LeftButton, {}, start);
    // Twelve pixels each way is far enough to turn the press into a drag.
    QTest::mouseMove(a, start + QPoint(12, 12));
    ASSERT_TRUE(view->isDragging());
    ASSERT_TRUE(view->dragPicture());
    EXPECT_TRUE(view->cell("balance_card")->findChild<QWidget *>("HomepageDropPlace")->isVisibleTo(window.get()));
    // Over itself nothing changes.
    QTest::mouseMove(view, a->mapTo(view, start + QPoint(20, 0)));
    EXPECT_EQ(provider->shownIds(), kTestDefaultCards);
    // Entering B reorders at once, before any drop.
    QTest::mouseMove(view, b->mapTo(view, b->rect().center()));
    EXPECT_EQ(provider->shownIds(),
              (QStringList{"quote_bar", "receive_card", "send_card", "balance_card", "ridovuvi_table"}));
    EXPECT_EQ(view->cell("balance_card")->geometry().top(), view->cell("send_card")->geometry().bottom() + 1 + 16)
        << "the layout follows the new order at once";
    // Released outside the dashboard: the order reached stays.
    QTest::mouseMove(view, QPoint(view->width() - 5, view->height() - 5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 5, view->height() - 5));
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(provider->shownIds(),
              (QStringList{"quote_bar", "receive_card", "send_card", "balance_card", "ridovuvi_table"}));
    // The drag picture is removed by a deferred deletion, so pending deletions are run before
    // checking that it is gone.
    flushDeletes();
    EXPECT_FALSE(view->dragPicture());
    for (const QString &id : kTestDefaultCards) EXPECT_EQ(view->cell(id)->content(), contents[id]) << id.toStdString();
}

TEST_F(HomepageViewTest, TheMinusBadgeRemovesACardAndDoneSavesOrShowsTheFailure) {
    open(kTestDefaultCards);
    startEditing();
    QWidget *kept = view->cell("receive_card")->content();
    QTest::mouseClick(view->removeBadge("balance_card"), Qt::LeftButton);
    EXPECT_EQ(provider->shownIds(), (QStringList{"quote_bar", "receive_card", "send_card", "ridovuvi_table"}));
    EXPECT_FALSE(shown("balance_card"));
    EXPECT_EQ(view->cell("receive_card")->content(), kept);

    // Makes the provider's next save fail with this text, which must come back as the end of the
    // toast's message.
    provider->refuseWith = "disk full";
    view->editBar()->done()->click();
    ASSERT_TRUE(pollUntil([&] {
        for (VeskToastCard *card : VeskToastHost::of(VeskOverlayHost::of(view))->cards())
            if (card->message() == "Could not save the homepage: disk full") return true;
        return false;
    }));
    // A failed save leaves edit mode on, so the changes are still there for the second press of
    // Done.
    EXPECT_TRUE(provider->isEditingHomepage());
    EXPECT_TRUE(view->editBar()->isVisibleTo(window.get()));

    provider->refuseWith.clear();
    view->editBar()->done()->click();
    ASSERT_TRUE(pollUntil([&] { return !provider->isEditingHomepage(); }));
    // One write only: the refused attempt is not counted.
    ASSERT_EQ(provider->written.size(), 1);
    EXPECT_EQ(view->cell("receive_card")->objectName(), "HomepageWidget-receive_card");
    EXPECT_TRUE(view->editButton()->isVisibleTo(window.get()));
}

TEST_F(HomepageViewTest, WhileSavingAddWidgetIsDisabledAndDoneShowsItsLoadingState) {
    open(kTestDefaultCards);
    startEditing();
    // Holds the save open, so the states in between can be checked; otherwise the save might
    // finish before the asserts run. It has to be completed before the test returns, because the
    // provider keeps a pointer to this local.
    Completion gate;
    provider->writeGate = &gate;
    view->editBar()->done()->click();
    ASSERT_TRUE(pollUntil([&] { return provider->saving(); }));
    EXPECT_TRUE(view->editBar()->addWidget()->isDisabled());
    EXPECT_TRUE(view->editBar()->done()->isLoading());
    gate.complete();
    ASSERT_TRUE(pollUntil([&] { return !provider->isEditingHomepage(); }));
}

TEST_F(HomepageViewTest, ACardThatGrowsAfterItsFirstShowingGetsItsNewHeight) {
    // A card that shows a short placeholder first, then its taller figures.
    QPointer<QWidget> inner;
    HomepageCatalog catalog = testHomepageCatalog();
    catalog.insert({"balance_card", "Balance Card", {WidgetSize::half}, std::nullopt, [&inner](WidgetSize) {
                        auto *card = new QWidget;
                        auto *l = new QVBoxLayout(card);
                        l->setContentsMargins(0, 0, 0, 0);
                        inner = new QWidget;
                        inner->setFixedHeight(40);
                        l->addWidget(inner);
                        return card;
                    }});
    for (int height : {700, 479}) {
        open(kTestDefaultCards, QSize(1200, height), catalog);
        ASSERT_EQ(view->isFilled(), height >= 480);
        ASSERT_TRUE(inner);
        EXPECT_EQ(placeOf("balance_card").height(), 40) << height;
        inner->setFixedHeight(160);
        // The growth reaches the cell through layout events, hence the poll. Both heights are
        // tried because the scrolled layout places its cards by hand.
        EXPECT_TRUE(pollUntil([&] { return placeOf("balance_card").height() == 160; })) << height;
        EXPECT_GT(placeOf("receive_card").top(), placeOf("balance_card").bottom()) << height;
    }
}

// A card held at a fixed height (the transaction history's 400 px) above
// what its layout asks for, or at a minimum above it, is placed at that
// height: placed at its layout's hint it was cut, its foot border and corners
// gone.
TEST_F(HomepageViewTest, ACardHeldAtAHeightGetsThatHeightWhole) {
    struct Case {
        const char *name;
        std::function<void(QWidget *)> hold;
        int height;
    };
    // Both heights lie well above the 120 that the card's own layout asks for, so placing the card
    // by its layout's hint alone would give a cell visibly too short.
    const Case cases[] = {
        {"fixed", [](QWidget *w) { w->setFixedHeight(400); }, 400},
        {"minimum", [](QWidget *w) { w->setMinimumHeight(300); }, 300},
    };
    for (const Case &c : cases)
        for (int height : {700, 479}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(height));
            HomepageCatalog catalog = testHomepageCatalog();
            // Capturing the case by reference is fine here: the table outlives each catalog and
            // view made in the loop.
            catalog.insert({"balance_card", "Balance Card", {WidgetSize::half}, std::nullopt, [&c](WidgetSize) {
                                auto *card = new QWidget;
                                auto *l = new QVBoxLayout(card);
                                l->setContentsMargins(0, 0, 0, 0);
                                auto *inner = new QWidget;
                                inner->setMinimumHeight(120);
                                l->addWidget(inner);
                                // The height is set on the outer widget, not the inner one, so the
                                // layout inside knows nothing of it.
                                c.hold(card);
                                return card;
                            }});
            open(kTestDefaultCards, QSize(1200, height), catalog);
            HomepageCell *cell = view->cell("balance_card");
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->height(), c.height);
            EXPECT_GT(placeOf("receive_card").top(), placeOf("balance_card").bottom());
        }
}

TEST_F(HomepageViewTest, ALookWithAnotherGapRebuildsTheFilledLayoutInPlace) {
    open(kTestDefaultCards);
    ASSERT_TRUE(view->isFilled());
    // Changed while the view is open: it must rebuild for the new gap of 12 without being made
    // again.
    KitTestLook v2(VeskThemeStyle::dorvaneV2);
    QCoreApplication::processEvents();
    EXPECT_EQ(placeOf("quote_bar").top(), 0);
    EXPECT_EQ(placeOf("balance_card").top(), placeOf("quote_bar").bottom() + 1 + 12);
}

TEST_F(HomepageViewTest, TheGapIsTwelveInDorvaneV2) {
    // Here the look is set before the view exists, and with no full card the two halves stand side
    // by side, so the gap is measured across instead of down.
    KitTestLook v2(VeskThemeStyle::dorvaneV2);
    open({"balance_card", "receive_card"}, QSize(900, 400));
    EXPECT_EQ(placeOf("receive_card").left(), placeOf("balance_card").right() + 1 + 12);
}

} // namespace
