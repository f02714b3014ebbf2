// The dashboard's catalogue: its entries in order, copies a caller may change
// without touching it, and builders that make the real cards over the
// registered providers.
#include "app/homepage/RidovuviWidgetCatalog.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/SidechainCardProviders.h"
#include "ui/frame/homepage/QuoteBar.h"
#include "ui/pages/walletparts/SidechainBalanceCard.h"
#include "ui/pages/walletparts/SidechainReceiveCard.h"
#include "ui/pages/walletparts/SidechainSendCard.h"
#include "ui/pages/walletparts/TransactionHistoryBox.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Compares the dashboard catalogue with the expected ids, names and sizes, then runs its builders
// and checks the class of each widget made. Both tests fetch the catalogue through
// getCatalogMap(); one also removes an entry from its copy and fetches again. The card providers
// exist for the whole test body, because the builders make their cards over them.
class RidovuviCatalogTest : public ProviderTest {
protected:
    void SetUp() override {
        ProviderTest::SetUp();
        providers = std::make_unique<SidechainCardProviders>();
    }
    void TearDown() override {
        // The reverse of SetUp: the card providers go before the base fixture takes down what they
        // were set up on.
        providers.reset();
        ProviderTest::TearDown();
    }
    std::unique_ptr<SidechainCardProviders> providers;
};

// Compared as a whole list, so a missing, extra or reordered id fails.
const QStringList kCatalogIds{"quote_bar", "balance_card", "receive_card", "send_card", "ridovuvi_table"};

TEST_F(RidovuviCatalogTest, ListsItsFiveEntriesInOrderAndHandsOutCopies) {
    const HomepageCatalog catalog = RidovuviWidgetCatalog::getCatalogMap();
    // Runs parallel to kCatalogIds: index 1 is "balance_card" there and "Balance Card" at half
    // size here.
    const std::vector<std::pair<QString, WidgetSize>> expected{{"Quotes", WidgetSize::bar},
                                                               {"Balance Card", WidgetSize::half},
                                                               {"Receive Card", WidgetSize::half},
                                                               {"Send Card", WidgetSize::half},
                                                               {"Transaction History", WidgetSize::full}};
    EXPECT_EQ(catalog.ids(), kCatalogIds);
    // Asserted, not just expected, because the loop below indexes the entries up to the expected
    // count.
    ASSERT_EQ(catalog.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const HomepageWidgetInfo &e = catalog.entries()[qsizetype(i)];
        EXPECT_EQ(e.name, expected[i].first) << e.id.toStdString();
        // Comparing with a one-element list also fails an entry that offers a second size.
        EXPECT_EQ(e.sizes, QList<WidgetSize>{expected[i].second}) << e.id.toStdString();
    }

    HomepageCatalog copy = RidovuviWidgetCatalog::getCatalogMap();
    ASSERT_TRUE(copy.remove("balance_card"));
    EXPECT_EQ(copy.size(), 4);
    // A fresh fetch still has all five ids, so the removal stayed in the copy.
    EXPECT_EQ(RidovuviWidgetCatalog::getCatalogMap().ids(), kCatalogIds);
}

TEST_F(RidovuviCatalogTest, EachBuilderMakesItsCard) {
    // Each check casts to the card's own class, and qobject_cast gives null for any other, so two
    // swapped builders would fail.
    const std::vector<std::pair<QString, std::function<bool(QWidget *)>>> cases{
        {"quote_bar", [](QWidget *w) { return qobject_cast<QuoteBar *>(w) != nullptr; }},
        {"balance_card",
         [](QWidget *w) {
             // The node client is not connected: the balance never loaded.
             auto *card = qobject_cast<SidechainBalanceCard *>(w);
             return card && card->totalSkeleton()->isSkeletonEnabled() &&
                    card->totalSkeleton()->description() == "Waiting for velmoras to boot...";
         }},
        {"receive_card", [](QWidget *w) { return qobject_cast<SidechainReceiveCard *>(w) != nullptr; }},
        {"send_card", [](QWidget *w) { return qobject_cast<SidechainSendCard *>(w) != nullptr; }},
        {"ridovuvi_table",
         [](QWidget *w) {
             auto *box = qobject_cast<TransactionHistoryBox *>(w);
             // Equal minimum and maximum heights mean the box is fixed at 400, whatever a layout
             // offers.
             return box && box->minimumHeight() == 400 && box->maximumHeight() == 400;
         }},
    };
    const HomepageCatalog catalog = RidovuviWidgetCatalog::getCatalogMap();
    for (const auto &[id, isItsCard] : cases) {
        const HomepageWidgetInfo *entry = catalog.find(id);
        ASSERT_TRUE(entry) << id.toStdString();
        // The built widget has no parent, so the test owns it and deletes it at the end of each
        // turn, while the providers still exist.
        std::unique_ptr<QWidget> widget(entry->builder(entry->defaultSize()));
        EXPECT_TRUE(isItsCard(widget.get())) << id.toStdString();
    }
}

} // namespace
