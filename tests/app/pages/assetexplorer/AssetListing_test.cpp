// What the asset explorer lists for a search and the favourites view, worked
// out without copying the registry's entries: the rows are the registry's own
// entries, in its order, and rows picked alike compare equal.
#include "app/pages/assetexplorer/AssetExplorerTableModel.h"
#include "app/pages/assetexplorer/AssetExplorerViewModel.h"
#include "app/pages/assetexplorer/AssetRows.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Leaving the name as std::nullopt makes an entry that a search can find by its hash alone.
VelmoraEntry entry(qint64 sequence, const char *hash, std::optional<QString> name) {
    VelmoraEntry e;
    e.sequenceId = sequence;
    e.hash = QString::fromUtf8(hash);
    e.plaintextName = std::move(name);
    return e;
}

// Each call builds a new vector, so two calls give equal entries at different addresses. The
// second test relies on that to play a registry fetched again unchanged.
VelmoraList registry() {
    return std::make_shared<const std::vector<VelmoraEntry>>(std::vector<VelmoraEntry>{
        entry(0, "aa11", QStringLiteral("Gold")),
        entry(1, "bb22", QStringLiteral("Silver")),
        entry(2, "cc1d", std::nullopt),
        entry(3, "dd44", QStringLiteral("Golden Fleece")),
        entry(4, "ee55", QStringLiteral("copper 1")),
    });
}

// Keeps the order of the rows, so comparing with a list checks the order as well as the choice.
QStringList hashesOf(const AssetRows &rows) {
    QStringList out;
    for (std::size_t i = 0; i < rows.size(); ++i) out << rows[i].hash;
    return out;
}

} // namespace

// Each case runs the listing as a plain function of its key, without a page or a thread. "gold"
// finds entries 0 and 3, for instance, and with only dd44 and bb22 as favourites entry 3 alone
// remains.
TEST(AssetListingTest, TheSearchAndFavouritesPickTheRegistrysOwnEntriesInItsOrder) {
    const VelmoraList all = registry();
    const struct {
        const char *query;
        bool favoritesOnly;
        QStringList favorites;
        QStringList hashes;
    } cases[] = {
        {"", false, {}, {"aa11", "bb22", "cc1d", "dd44", "ee55"}},
        {"gold", false, {}, {"aa11", "dd44"}},
        {"GOLD", false, {}, {"aa11", "dd44"}},
        {"1", false, {}, {"aa11", "cc1d", "ee55"}}, // in a hash, a name, or both
        {"D", false, {}, {"aa11", "cc1d", "dd44"}}, // a name's or a hash's letter, any case
        {"zz", false, {}, {}},
        {"", true, {"dd44", "bb22", "gone"}, {"bb22", "dd44"}}, // the registry's order, not the favourites'
        {"gold", true, {"dd44", "bb22"}, {"dd44"}},
        {"", true, {}, {}},
    };
    for (const auto &c : cases) {
        const AssetExplorerViewModel::ListingKey key{all, QString::fromUtf8(c.query), c.favoritesOnly, c.favorites};
        const AssetExplorerViewModel::Listing listing = AssetExplorerViewModel::listingOf(key);
        EXPECT_EQ(hashesOf(listing.assets), c.hashes) << c.query << " favourites only: " << c.favoritesOnly;
        for (std::size_t i = 0; i < listing.assets.size(); ++i) {
            const VelmoraEntry &shown = listing.assets[i];
            // Equal hashes would not reveal a copied entry, so the address itself must lie within
            // the registry's array.
            EXPECT_GE(&shown, all->data()) << "an entry of the registry itself, not a copy";
            EXPECT_LT(&shown, all->data() + all->size());
        }
    }
}

TEST(AssetListingTest, RowsPickedAlikeAreEqualAndTheTableIsToldOnlyWhatChanged) {
    const VelmoraList all = registry();
    // Another registry with the same entries, as a poll fetched unchanged.
    const VelmoraList again = registry();
    // Equality goes by the entries in their order, not by which registry holds them. Rows built
    // from a plain vector compare equal too.
    EXPECT_EQ(AssetRows(all, {0, 3}), AssetRows(again, {0, 3}));
    EXPECT_EQ(AssetRows(all, {0, 3}), AssetRows(std::vector<VelmoraEntry>{(*all)[0], (*all)[3]}));
    EXPECT_NE(AssetRows(all, {0, 3}), AssetRows(all, {3, 0}));
    EXPECT_NE(AssetRows(all, {0, 3}), AssetRows(all, {0}));
    EXPECT_NE(AssetRows(all, {0, 3}), AssetRows(all, {0, 4}));

    QString favorite = QStringLiteral("dd44");
    // The model asks this callback for the star, and the callback reads the local string by
    // reference. Assigning to favorite therefore changes the answer without the model being told,
    // until the next setRows.
    AssetExplorerTableModel model({.isFavorite = [&favorite](const QString &hash) { return hash == favorite; }});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setRows(AssetRows(all, {0, 3}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowId(1), "dd44");
    EXPECT_EQ(model.entryAt(1).plaintextName, "Golden Fleece");
    EXPECT_EQ(model.cells(0, false)[0].value, "");
    EXPECT_EQ(model.cells(1, false)[0].value, "Favorite");
    model.setRows(AssetRows(again, {0, 3}));
    EXPECT_EQ(resets.count(), 1) << "equal rows tell the table nothing";
    EXPECT_EQ(changes.count(), 0);
    // Both rows change here, since the star moves from dd44 to aa11, yet one dataChanged is
    // expected for the two.
    favorite = QStringLiteral("aa11");
    model.setRows(AssetRows(again, {0, 3}));
    EXPECT_EQ(changes.count(), 1) << "the same rows with another star";
    EXPECT_EQ(model.cells(0, false)[0].value, "Favorite");
    EXPECT_EQ(model.cells(1, false)[0].value, "");
    // Two rows replace two rows, so dataChanged is enough even though row 0 is now another asset,
    // bb22 instead of aa11.
    model.setRows(AssetRows(all, {1, 3}));
    EXPECT_EQ(resets.count(), 1) << "as many rows: their cells changed";
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model.rowId(0), "bb22");
    // The row count falls from two to one, which calls for a reset instead of dataChanged.
    model.setRows(AssetRows(all, {1}));
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(model.rowCount(), 1);
}
