// The card library and the size dialog: rows and pairs, placed tiles, picking
// a size, "Add" and "Save", and closing the dialog without a size. Also the
// kit's bottom sheet the library opens in.
#include "core/utils/ServiceLocator.h"
#include "tests/support/Polling.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "tests/ui/frame/homepage/TestHomepage.h"
#include "ui/frame/homepage/HomepageRoundBadge.h"
#include "ui/frame/homepage/HomepageRows.h"
#include "ui/frame/homepage/WidgetLibrary.h"
#include "ui/frame/homepage/WidgetSizeDialog.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/dialogs/VeskBottomSheet.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogSeam.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Flattens a row to ids so that a mismatch prints readably. A slot without an entry becomes
// "(empty)", which tells a half card that found no partner from a row that holds a single wide
// card.
QStringList rowIds(const QList<std::optional<HomepageWidgetInfo>> &row) {
    QStringList out;
    for (const auto &e : row) out << (e ? e->id : QStringLiteral("(empty)"));
    return out;
}

// The five cards make four rows: the bar and the full card take one each, balance_card and
// receive_card share one, and send_card, the third half, keeps an empty slot beside it. Entries
// without a group land in one group that has no title.
TEST(HomepageLibraryRowsTest, FullEntriesStandAloneAndHalvesPairInCatalogueOrder) {
    const auto groups = libraryGroups(testHomepageCatalog());
    ASSERT_EQ(groups.size(), 1);
    EXPECT_FALSE(groups[0].title);
    ASSERT_EQ(groups[0].rows.size(), 4);
    EXPECT_EQ(rowIds(groups[0].rows[0]), (QStringList{"quote_bar"}));
    EXPECT_EQ(rowIds(groups[0].rows[1]), (QStringList{"balance_card", "receive_card"}));
    EXPECT_EQ(rowIds(groups[0].rows[2]), (QStringList{"send_card", "(empty)"}));
    EXPECT_EQ(rowIds(groups[0].rows[3]), (QStringList{"ridovuvi_table"}));

    // b, a full card of another group, is inserted between the halves a and c. Entries are grouped
    // before they are paired, so a and c still share a row.
    HomepageCatalog grouped;
    auto in = [](HomepageWidgetInfo info, const char *group) {
        info.group = QString::fromUtf8(group);
        return info;
    };
    grouped.insert(in(testHomepageEntry("a", {WidgetSize::half}), "One"));
    grouped.insert(in(testHomepageEntry("b", {WidgetSize::full}), "Two"));
    grouped.insert(in(testHomepageEntry("c", {WidgetSize::half}), "One"));
    const auto two = libraryGroups(grouped);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].title, "One");
    EXPECT_EQ(rowIds(two[0].rows[0]), (QStringList{"a", "c"}));
    EXPECT_EQ(two[1].title, "Two");
}

// Each test starts with a loaded provider in edit mode and three of the six catalogue cards
// placed. receive_card, send_card and ridovuvi_table stay free to add, and two_sizes is the one
// entry that offers a choice of size.
class WidgetLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locator and the dialog seam are shared by the whole process, so both are reset
        // before and after a test. An answer left queued in the seam would otherwise be taken by a
        // dialog of the next test.
        locator().reset();
        VeskDialogSeam::reset();
        HomepageCatalog catalog = testHomepageCatalog();
        catalog.insert(testHomepageEntry("two_sizes", {WidgetSize::half, WidgetSize::full}, "Two Sizes"));
        provider = std::make_shared<TestHomepageProvider>(
            testHomepageLayout({"quote_bar", "two_sizes", "balance_card"}), catalog);
        // Waits for the load begun in the provider's constructor, so that startEdit() begins from
        // the three placed cards.
        ASSERT_TRUE(pollUntil([&] { return provider->isLoaded(); }));
        provider->startEdit();
        window->show();
    }
    void TearDown() override {
        // The window goes first, because its dialogs were given the provider. Deferred deletions
        // then run before the seam and the locator are emptied.
        window.reset();
        flushDeletes();
        VeskDialogSeam::reset();
        locator().reset();
    }
    WidgetLibrary *openLibrary() {
        // show() is detached instead of awaited, since the test has to act on the sheet while it
        // is open.
        detach(WidgetLibrary::show(window.get(), provider));
        pollUntil([&] { return window->findChild<WidgetLibrary *>("WidgetLibrary") != nullptr; });
        return window->findChild<WidgetLibrary *>("WidgetLibrary");
    }
    // Finds the route by what it holds, not by its position, because the size dialog can be open
    // in the same window. Null means that the library has closed, which the tests poll for.
    VeskDialogRoute *sheet() {
        for (VeskDialogRoute *r : VeskDialogRoute::openIn(window.get()))
            if (r->findChild<WidgetLibrary *>()) return r;
        return nullptr;
    }
    WidgetSizeDialog *sizeDialog() { return window->findChild<WidgetSizeDialog *>("WidgetSizeDialog"); }
    // Clicks the centre of the tile's tappable, the way a person would, so a tile that may not be
    // chosen is tried by the same path. The id must belong to a tile of the open library.
    void clickTile(WidgetLibrary *library, const QString &id) {
        auto *tap = library->tile(id)->findChild<VeskTappable *>();
        QTest::mouseClick(tap, Qt::LeftButton, {}, tap->rect().center());
    }

    // Declared before the window: members are built in this order and destroyed in reverse, so the
    // look is in force when the window is made and outlives it.
    KitTestLook look{VeskThemeStyle::vesk};
    std::unique_ptr<QWidget> window{testWindow(1000, 800)};
    std::shared_ptr<TestHomepageProvider> provider;
};

TEST_F(WidgetLibraryTest, TheSheetRisesFromTheBottomAndTilesShowWhetherTheyArePlaced) {
    WidgetLibrary *library = openLibrary();
    ASSERT_TRUE(library);
    VeskDialogRoute *route = sheet();
    ASSERT_TRUE(route);
    auto *panel = route->findChild<VeskBottomSheet *>();
    ASSERT_TRUE(panel);
    // QRect::bottom() is top + height - 1, so a panel touching the lower edge of a window 800 high
    // ends at 799.
    EXPECT_EQ(panel->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(panel->width(), window->width());
    // In a window 800 high this allows the sheet int(800 * 0.88) = 704 pixels.
    EXPECT_LE(panel->height(), int(window->height() * 0.88));
    EXPECT_EQ(route->title(), "Add Widget");

    // The fade says "placed", not "disabled": two_sizes is faded like the other two and can still
    // be chosen.
    for (const QString &id : QStringList{"quote_bar", "balance_card", "two_sizes"}) {
        EXPECT_TRUE(library->isPlaced(id)) << id.toStdString();
        auto *badge = library->tile(id)->findChild<HomepageRoundBadge *>();
        EXPECT_EQ(badge->icon(), VeskSvgAsset::check);
        EXPECT_TRUE(badge->isActive());
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(
            library->tile(id)->findChild<VeskTappable *>()->child()->graphicsEffect());
        ASSERT_TRUE(fade);
        EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
    }
    EXPECT_FALSE(library->isPlaced("send_card"));
    EXPECT_EQ(library->tile("send_card")->findChild<HomepageRoundBadge *>()->icon(), VeskSvgAsset::plus);
    // A placed card of one size cannot be chosen; one of two sizes can.
    EXPECT_FALSE(library->isChoosable("balance_card"));
    EXPECT_TRUE(library->isChoosable("two_sizes"));
    clickTile(library, "balance_card");
    // Gives a dialog opened by the click the chance to appear before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(sizeDialog());
    // Rows: the single bar alone, two halves side by side.
    EXPECT_EQ(library->tile("balance_card")->y(), library->tile("receive_card")->y());
    EXPECT_GT(library->tile("balance_card")->y(), library->tile("quote_bar")->y());
}

TEST_F(WidgetLibraryTest, AddAppendsAndClosesTheLibraryAndClosingTheDialogKeepsItOpen) {
    WidgetLibrary *library = openLibrary();
    clickTile(library, "send_card");
    ASSERT_TRUE(pollUntil([&] { return sizeDialog() != nullptr; }));
    EXPECT_TRUE(sizeDialog()->findChildren<VeskTabItem *>().isEmpty()) << "one size: no selector";
    EXPECT_EQ(sizeDialog()->confirm()->label(), "Add");
    // Closed without a size: nothing changes, the library stays.
    VeskDialogRoute::closeOf(sizeDialog());
    // The closed dialog is deleted later, so findChild() could still return it until the deletions
    // have run.
    flushDeletes();
    EXPECT_FALSE(sizeDialog());
    EXPECT_TRUE(sheet());
    EXPECT_EQ(provider->shownIds(), (QStringList{"quote_bar", "two_sizes", "balance_card"}));

    clickTile(library, "send_card");
    ASSERT_TRUE(pollUntil([&] { return sizeDialog() != nullptr; }));
    sizeDialog()->confirm()->click();
    ASSERT_TRUE(pollUntil([&] { return sheet() == nullptr; }));
    EXPECT_EQ(provider->shownIds(), (QStringList{"quote_bar", "two_sizes", "balance_card", "send_card"}));
    EXPECT_EQ(provider->shown().last().size, WidgetSize::half);
}

TEST_F(WidgetLibraryTest, SaveOnAPlacedTwoSizeCardChangesItsSizeInPlace) {
    WidgetLibrary *library = openLibrary();
    clickTile(library, "two_sizes");
    ASSERT_TRUE(pollUntil([&] { return sizeDialog() != nullptr; }));
    WidgetSizeDialog *d = sizeDialog();
    EXPECT_EQ(d->confirm()->label(), "Save");
    // The fixture placed two_sizes without a size, and the dialog starts from half, the first size
    // its entry lists.
    EXPECT_EQ(d->size(), WidgetSize::half);
    auto *half = d->findChild<VeskTabItem *>("WidgetSize-half");
    auto *full = d->findChild<VeskTabItem *>("WidgetSize-full");
    ASSERT_TRUE(half && full);
    EXPECT_EQ(half->label(), "Half Width");
    EXPECT_EQ(full->label(), "Full Width");
    EXPECT_TRUE(half->isSelected());
    // A half preview is as wide as beside another half.
    const int halfWidth = d->preview()->width();
    QTest::mouseClick(full, Qt::LeftButton);
    EXPECT_TRUE(full->isSelected());
    EXPECT_FALSE(half->isSelected());
    // The preview gets its new width when the layout runs, so the events are handled before the
    // widths are compared.
    QCoreApplication::processEvents();
    EXPECT_GT(d->preview()->width(), halfWidth);
    d->confirm()->click();
    ASSERT_TRUE(pollUntil([&] { return sheet() == nullptr; }));
    EXPECT_EQ(provider->shownIds(), (QStringList{"quote_bar", "two_sizes", "balance_card"}));
    // Index 1 is still two_sizes: the card kept its place between its neighbours and only its size
    // went from half to full.
    EXPECT_EQ(provider->shown()[1].size, WidgetSize::full);
}

TEST_F(WidgetLibraryTest, ASheetAnsweredByTheSeamOpensNothing) {
    // The empty QVariant is queued as the answer to the next dialog. show() takes it in place of
    // opening a sheet, and the seam records what was asked.
    VeskDialogSeam::answerNext(QVariant());
    detach(WidgetLibrary::show(window.get(), provider));
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet());
    ASSERT_EQ(VeskDialogSeam::answered().size(), 1);
    EXPECT_EQ(VeskDialogSeam::answered()[0].kind, "sheet");
}

} // namespace
