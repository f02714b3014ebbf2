// The asset explorer driven as a person would, against the stand-in node:
// the spinner until the registry arrives, the counters under search and the
// favourites view, the empty states, the star and the row menu (what they
// store in settings.json), the details panel, and a picture in every look.
#include "app/pages/assetexplorer/AssetDetailsPanel.h"
#include "app/pages/assetexplorer/AssetExplorerTabPage.h"
#include "app/pages/assetexplorer/AssetExplorerTableModel.h"
#include "app/pages/assetexplorer/AssetExplorerViewModel.h"
#include "app/pages/assetparts/AssetEmptyState.h"
#include "app/providers/FavoritesProvider.h"
#include "core/utils/Behind.h"
#include "tests/app/pages/AssetPageTest.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskStackedDetail.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSemaphore>
#include <QStackedWidget>
#include <QThreadPool>
#include <memory>

namespace {

// Keeps the listing's thread busy while it lives: a listing still under way.
class PoolHold {
public:
    PoolHold() : threads_(Behind::pool()->maxThreadCount()) {
        for (int i = 0; i < threads_; ++i) Behind::pool()->start([gate = gate_] { gate->acquire(); });
    }
    ~PoolHold() { gate_->release(threads_); }

private:
    const int threads_;
    const std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
};

class AssetExplorerTest : public AssetPageTest {
protected:
    AssetExplorerTabPage *open() {
        page = openPage<AssetExplorerTabPage>();
        return page;
    }
    QStringList counters() {
        QStringList out;
        for (VeskStat *s : page->stats()) out << s->valueView()->text();
        return out;
    }
    QString emptyTitle() {
        return page->area()->currentWidget() == page->emptyState() ? page->emptyState()->title()->text() : QString();
    }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < page->rows()->rowCount(); ++i) out << page->rows()->entryAt(i).plaintextName.value_or("-");
        return out;
    }
    FavoritesProvider &favorites() { return *locator().get<FavoritesProvider>(); }

    AssetExplorerTabPage *page = nullptr;
};

} // namespace

TEST_F(AssetExplorerTest, SpinnerFirstThenTheRegistryWithCountersSearchAndFavourites) {
    storeText("favorite_assets", R"(["not-registered"])");
    daemon.post("/faults", {{"method", "ListRidovuvi"}, {"delayMs", 500}, {"times", 1}});
    open();
    ASSERT_TRUE(pollUntil([&] { return counters() == QStringList({"0", "1", "0", "0"}); }));
    if (!daemon.answered("ListRidovuvi")) {
        EXPECT_EQ(page->area()->currentIndex(), 0) << "the spinner, even with a favourite";
    }

    const QString gold = grant("Gold", 5, {{"encryption_pubkey", "ek"}, {"signing_pubkey", "sk"}});
    const QString silver = grant("Silver", 5, {{"signingPubkey", "sk2"}});
    grant("Copper", 5, {{"socket_addr_v6", "[::1]:9"}});
    registryFetched();
    // The page draws the fetched registry on a later turn.
    ASSERT_TRUE(
        pollUntil([&] { return page->area()->currentWidget() == page->table() && page->rows()->rowCount() == 3; }));
    EXPECT_EQ(counters(), QStringList({"3", "1", "1", "2"}));
    const QList<VeskTableCell> goldCells = page->rows()->cells(0, false);
    QStringList texts;
    for (int i = 1; i < goldCells.size(); ++i) texts << goldCells[i].value;
    EXPECT_EQ(texts, QStringList({"0", "Gold", gold.left(16) + "...", "Yes", "Yes", "None"}));
    EXPECT_EQ(goldCells[3].copyValue, gold);
    EXPECT_EQ(page->rows()->cells(1, false)[6].value, "None");
    EXPECT_EQ(page->rows()->cells(2, false)[6].value, "Available");

    // Search by part of a name in another case, or by hash; the counters of
    // the whole registry stay.
    typeInto(page->search(), "ILV");
    ASSERT_TRUE(pollUntil([&] { return names() == QStringList({"Silver"}); }));
    ASSERT_TRUE(pollUntil([&] { return counters() == QStringList({"1", "1", "1", "2"}); }));
    typeInto(page->search(), gold.left(6));
    ASSERT_TRUE(pollUntil([&] { return names() == QStringList({"Gold"}); }));
    typeInto(page->search(), "zzz");
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No assets match your search"; }));
    EXPECT_EQ(counters(), QStringList({"0", "1", "1", "2"}));
    EXPECT_FALSE(page->emptyState()->line()->isVisibleTo(page));

    // The favourites view: a favourite that is not registered is never listed.
    QTest::mouseClick(page->view()->segments()[1], Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return page->model().showFavoritesOnly(); }));
    EXPECT_EQ(emptyTitle(), "No assets match your search");
    typeInto(page->search(), "");
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No favorite assets yet"; }));
    EXPECT_EQ(page->emptyState()->line()->text(), "Star assets to add them to your favorites");

    // The star of a row toggles and stores; the menu follows.
    QTest::mouseClick(page->view()->segments()[0], Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 3; }));
    page->rows()->cells(1, false)[0].onTap();
    ASSERT_TRUE(pollUntil([&] {
        return stored("favorite_assets") == Json::array({"not-registered", silver.toStdString()});
    }));
    ASSERT_TRUE(pollUntil([&] { return counters()[1] == "2"; }));
    EXPECT_EQ(labels(page->rows()->contextMenuItems(silver)),
              QStringList({"Show Details", "Remove from favorites", "Copy hash"}));
    EXPECT_EQ(labels(page->rows()->contextMenuItems(gold)),
              QStringList({"Show Details", "Add to favorites", "Copy hash"}));
    QTest::mouseClick(page->view()->segments()[1], Qt::LeftButton);
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1 && counters()[0] == "1"; }));
    EXPECT_EQ(page->rows()->rowId(0), silver);
    choose(page->rows()->contextMenuItems(silver), "Remove from favorites");
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No favorite assets yet"; }));
    EXPECT_EQ(stored("favorite_assets"), Json::array({"not-registered"}));

    choose(page->rows()->contextMenuItems(gold), "Copy hash");
    EXPECT_EQ(clipboard.copied, gold);
    EXPECT_EQ(notes->lines.last(), "success Copied: Value copied to clipboard");
}

// The table paints the card's own colour under its rows, so that a search's
// rows are repainted alone and the page looks as it would with the card
// showing through, in a light and a dark look.
TEST_F(AssetExplorerTest, TheRowsLieOnTheCardsOwnColourInEveryLook) {
    grant("Gold", 5);
    registryFetched();
    open();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }));
    VeskCard *card = nullptr;
    for (QWidget *up = page->table(); up && !card; up = up->parentWidget()) card = qobject_cast<VeskCard *>(up);
    ASSERT_TRUE(card);
    const struct {
        VeskThemeStyle style;
        bool dark;
    } looks[] = {{VeskThemeStyle::dorvaneV2, true},
                 {VeskThemeStyle::dorvaneV2, false},
                 {VeskThemeStyle::vesk, false},
                 {VeskThemeStyle::vesk, true}};
    for (const auto &[style, dark] : looks) {
        VeskTheme::application().setData(dark ? VeskThemeData::darkTheme(Qt::blue, VeskFontValues::inter, style)
                                              : VeskThemeData::lightTheme(Qt::blue, VeskFontValues::inter, style));
        QCoreApplication::processEvents();
        EXPECT_TRUE(page->table()->paintsItsBackdrop()) << "dark: " << dark;
        QWidget *rows = page->table()->viewport();
        // Below the only row: nothing but what lies under the rows.
        const QImage picture = rows->grab().toImage();
        const QPoint under(rows->width() / 2, rows->height() - 4);
        ASSERT_GT(under.y(), page->table()->rowRect(0).bottom());
        EXPECT_EQ(QColor(picture.pixel(under)), card->panelColor()) << "dark: " << dark;
    }
}

TEST_F(AssetExplorerTest, TheEmptyRegistryOffersRegistration) {
    open();
    ASSERT_TRUE(pollUntil([&] { return emptyTitle() == "No Ridovuvi registered yet"; }));
    EXPECT_EQ(page->emptyState()->line()->text(), "Register a new Velmora to get started");
    EXPECT_TRUE(page->emptyState()->button()->isVisibleTo(page));
    EXPECT_EQ(page->emptyState()->button()->label(), "Register Asset");
}

TEST_F(AssetExplorerTest, TheDetailsPanelShowsEveryValueWithACopyButtonAndSurvivesTheSearch) {
    const QString gold = grant("Gold", 5, {{"commitment", "c0ffee"}, {"socketAddrV4", "1.2.3.4:5"}});
    const QString plain = grant("Plain", 1);
    // A name's own fetch is dropped while the start's fetch runs: this one reads both names.
    registryFetched();
    open();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 2; }));
    page->table()->handleRowSelection(gold);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    EXPECT_EQ(page->panel()->objectName(), "asset_details_" + gold);
    const auto lines = AssetDetailsPanel::assetLines(page->panel()->entry());
    EXPECT_EQ(lines, (QList<std::pair<QString, QString>>{
                         {"Full Hash", gold}, {"Commitment", "c0ffee"}, {"IPv4 Address", "1.2.3.4:5"}}));
    EXPECT_EQ(page->panel()->findChildren<VeskStackedDetail *>().size(), 3);
    EXPECT_EQ(page->panel()->findChild<VeskTextView *>("assetDetailsName")->text(), "Gold");

    // Filtered out of the table, the asset keeps its panel.
    typeInto(page->search(), "Plain");
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 1; }));
    EXPECT_TRUE(page->panel() && page->panel()->isVisibleTo(page));
    typeInto(page->search(), "");

    inEveryLook([&](const QString &look) { shot(look + QStringLiteral("-asset-explorer-details")); });

    page->table()->handleRowSelection(plain);
    ASSERT_TRUE(pollUntil([&] { return page->panel() && page->panel()->entry().hash == plain; }));
    EXPECT_TRUE(page->panel()->findChild<VeskTextView *>("assetDetailsNoMetadata"));
    page->model().select(std::nullopt);
    ASSERT_TRUE(pollUntil([&] { return page->panel() == nullptr; }));
}

// In the room the page has in the 1200 x 600 window (under the menu bar and
// the top bar, above the bottom bar) with an asset's details open: every
// column's cells lie in the table's view, the ids and names cut at most,
// with nothing to scroll sideways; the panel goes below the card where the
// two do not share the width. At 100 % and 200 %, in every look and both fonts.
TEST_F(AssetExplorerTest, WithItsDetailsOpenEveryColumnIsInView) {
    struct Restore {
        ~Restore() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    const QString gold = grant("Gold", 5, {{"commitment", "c0ffee"}, {"socketAddrV4", "1.2.3.4:5"}});
    grant("Plain", 1);
    registryFetched();
    open();
    ASSERT_TRUE(pollUntil([&] { return page->rows()->rowCount() == 2; }));
    page->table()->handleRowSelection(gold);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));
    for (const VeskThemeBundle &b : veskThemeBundles())
        for (const VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono})
            for (const qreal scale : {1.0, 2.0}) {
                VeskTheme::application().setData(VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), font, b.style));
                VeskTheme::application().setTextScale(scale);
                window->resize(1200, scale > 1 ? 417 : 487);
                settle(40);
                const std::string where =
                    b.id().toStdString() + " " + toName(font).toStdString() + " " + std::to_string(qRound(scale * 100));
                shot(QStringLiteral("asset-explorer-details-") + QString::fromStdString(where).replace(' ', '-'));
                ASSERT_TRUE(page->panel() && page->panel()->isVisible()) << where;
                VeskTable *table = page->table();
                EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << where << ": the table scrolls sideways";
                const QList<VeskTableHeaderCell> headers = page->rows()->headers();
                for (int column = 0; column < headers.size(); ++column) {
                    if (!headers[column].cutFirst)
                        EXPECT_FALSE(table->cellToolTip(0, column))
                            << where << ": " << headers[column].name.toStdString() << " cut";
                    EXPECT_LE(table->cellRect(0, column).right(), table->viewport()->width() + 0.5)
                        << where << ": " << headers[column].name.toStdString() << " past the view's edge";
                }
            }
}

TEST_F(AssetExplorerTest, TheFrameShowsBeforeTheRowsAndKeysTypedWhileTheyAreListedKeepTextFocusAndSelection) {
    const QString gold = grant("Gold", 5);
    grant("Silver", 5);
    registryFetched();
    {
        PoolHold hold;
        open();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(page->search()->isVisible());
        EXPECT_EQ(page->area()->currentIndex(), 0) << "the spinner until the rows are listed";
        EXPECT_EQ(page->rows()->rowCount(), 0);
    }
    ASSERT_TRUE(
        pollUntil([&] { return page->area()->currentWidget() == page->table() && page->rows()->rowCount() == 2; }));
    EXPECT_FALSE(page->findChild<AssetEmptyState *>()) << "made only when an empty listing shows it";
    page->table()->handleRowSelection(gold);
    ASSERT_TRUE(pollUntil([&] { return page->panel() != nullptr; }));

    auto *line = page->search()->findChild<QLineEdit *>();
    ASSERT_TRUE(line);
    line->setFocus(Qt::OtherFocusReason);
    {
        PoolHold hold;
        QTest::keyClicks(line, "sil");
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        QTest::keyClick(line, Qt::Key_V);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(line->text(), "silv");
        EXPECT_EQ(QApplication::focusWidget(), line);
        EXPECT_EQ(page->model().searchText(), "silv");
        EXPECT_EQ(page->rows()->rowCount(), 2) << "the rows before the keys stay while the new ones are listed";
        EXPECT_EQ(page->table()->selectedRowId(), gold);
    }
    // Only the last key's rows are shown; the text, its cursor, the focus and
    // the chosen asset stay as they were.
    ASSERT_TRUE(pollUntil([&] { return names() == QStringList({"Silver"}); }));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"Silver"}));
    EXPECT_EQ(counters()[0], "1");
    EXPECT_EQ(line->text(), "silv");
    EXPECT_EQ(line->cursorPosition(), 4);
    EXPECT_FALSE(line->hasSelectedText());
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(page->model().selectedHash(), gold);
    EXPECT_TRUE(page->panel() && page->panel()->entry().hash == gold);
}

// The view model's own race: searches typed while a listing is under way are
// listed after it, only the newest, and a listing of a search no longer wanted
// is never handed to the page.
TEST_F(AssetExplorerTest, TheViewModelHandsOverOnlyTheListingOfTheNewestSearch) {
    grant("Gold", 5);
    grant("Silver", 5);
    registryFetched();
    auto model = std::make_unique<AssetExplorerViewModel>();
    {
        PoolHold hold;
        model->setSearchText("gol");
        model->setSearchText("sil");
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_FALSE(model->takeListing()) << "nothing is listed while the pool is held";
    }
    std::optional<AssetExplorerViewModel::Listing> listing;
    ASSERT_TRUE(pollUntil([&] { return (listing = model->takeListing()).has_value(); }));
    ASSERT_EQ(listing->assets.size(), 1u);
    EXPECT_EQ(listing->assets[0].plaintextName, "Silver");
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(model->takeListing()) << "each listing is handed over once, and none for an older search";
    model->dispose();
}
