// The dashboard tab of the real home page against the stand-in node, as the
// program shows it: the catalogue's cards read the node's balance, receive
// address and transactions. Pictures in every look (RIDOVUVI_PAGE_SHOTS=<dir>
// writes them).
#include "tests/ui/pages/parentchain/SidechainWalletFixture.h"

#include "app/RidovuviModule.h"
#include "core/formats/BitcoinFormatting.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/settings/ClientSettings.h"
#include "tests/support/MemoryStore.h"
#include "ui/frame/homepage/HomepageCell.h"
#include "ui/frame/homepage/HomepageView.h"
#include "ui/pages/home/SidechainHomepagePage.h"
#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/pages/walletparts/BalanceRow.h"
#include "ui/pages/walletparts/SidechainBalanceCard.h"
#include "ui/pages/walletparts/SidechainReceiveCard.h"
#include "ui/pages/walletparts/SidechainSendCard.h"
#include "ui/pages/walletparts/TransactionHistoryBox.h"
#include "ui/pages/walletparts/TransactionTable.h"
#include "ui/pages/walletparts/TransactionTableModel.h"
#include "ui/routing/RootRouter.h"
#include "ui/shell/ShellTabRoutes.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/shell/SidechainHomepageProvider.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DashboardStandinTest : public SidechainWalletTest {
protected:
    void SetUp() override {
        SidechainWalletTest::SetUp();
        locator().registerSingleton<SidechainModule>(module);
        locator().registerSingleton(std::make_shared<ClientSettings>(store, log.logger()));
        locator().registerSingleton<FormatterProvider>(
            std::make_shared<FormatterProvider>(std::make_shared<SettingsProvider>()));
        locator().registerSingleton(SidechainHomepageProvider::create());
        // Both interface types resolve to the one provider registered above, so readers and
        // editors of the homepage share its state.
        locator().registerAlias<HomepageProvider, SidechainHomepageProvider>();
        locator().registerAlias<HomepageEditing, SidechainHomepageProvider>();
        // Loading ends some event turns after create(). A failed assertion in SetUp makes gtest
        // skip the test body.
        ASSERT_TRUE(pollUntil([&] { return locator().get<SidechainHomepageProvider>()->isLoaded(); }));
    }
    // The home page at its dashboard tab, as the program opens it.
    void open() {
        window = std::make_unique<QWidget>();
        window->resize(1280, 1100);
        // The pointer rests away from the menu bar, whose menus open on hover.
        const QPoint rest(window->width() - 2, window->height() - 2);
        QCursor::setPos(rest);
        const QStringList routes = module->tabRoutes();
        auto *page = new SidechainHomePage(RouteValue("SidechainHomeRoute"), root, shellTabRouteConfig(routes),
                                           shellTabOrder(routes), {}, window.get());
        page->resize(window->size());
        window->show();
        // The cursor was placed before the window was shown, so the shown window gets its own move
        // to the same spot, (1278, 1098). windowHandle() is null until show() has created the
        // native window.
        QTest::mouseMove(window->windowHandle(), rest);
        ASSERT_TRUE(pollUntil([&] { return dashboard() != nullptr; }));
        settle(20);
    }
    // Null until the tab's page exists under the window, which is what open() polls for.
    HomepageView *dashboard() const {
        auto *tab = window->findChild<SidechainHomepagePage *>("SidechainHomepagePage");
        return tab ? tab->view() : nullptr;
    }
    // Null both when no cell has this id and when its content is another class, so one assertion
    // covers both. The dashboard must already exist.
    template <class Card>
    Card *card(const char *id) const {
        HomepageCell *cell = dashboard()->cell(QString::fromLatin1(id));
        return cell ? qobject_cast<Card *>(cell->content()) : nullptr;
    }

    std::shared_ptr<RidovuviModule> module = std::make_shared<RidovuviModule>();
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    RootRouter root{{}};
};

TEST_F(DashboardStandinTest, TheCardsShowTheNodesBalanceAndAddress) {
    open();
    auto *balanceCard = card<SidechainBalanceCard>("balance_card");
    auto *receive = card<SidechainReceiveCard>("receive_card");
    auto *send = card<SidechainSendCard>("send_card");
    auto *history = card<TransactionHistoryBox>("ridovuvi_table");
    ASSERT_TRUE(balanceCard && receive && send && history);
    // Checked before loadBalance(): otherwise the skeleton being off later would not show that the
    // balance turned it off.
    EXPECT_TRUE(balanceCard->totalSkeleton()->isSkeletonEnabled());
    EXPECT_EQ(history->height(), TransactionHistoryBox::kHeight);

    loadBalance();
    const QString total = locator().get<FormatterProvider>()->formatBTC(0.5);
    // Balance and address arrive separately, so one poll waits for both. The pointer and the
    // optional are tested before the address is dereferenced.
    ASSERT_TRUE(pollUntil(
        [&] {
            redraw();
            return !balanceCard->totalSkeleton()->isSkeletonEnabled() && balanceCard->total()->text() == total &&
                   addresses && addresses->sidechainAddress() &&
                   receive->address()->field()->text() == *addresses->sidechainAddress();
        },
        20000));
    EXPECT_EQ(balanceCard->available()->amountText(), formatBitcoin(0.5));
    // The poll compares two strings and would also pass if both were empty.
    EXPECT_FALSE(receive->address()->field()->text().isEmpty());
    // The send card caps at what the loaded balance allows.
    typeInto(send->amountField(), "1");
    // 0.5 BTC is 50,000,000 sats; less the 1,000 sat fee, 49,999,000 remain, which is 0.49999.
    EXPECT_EQ(send->amountField()->text(), "0.49999");
    // Emptied again, so the pictures below show the form without an amount.
    typeInto(send->amountField(), "");
    EXPECT_EQ(history->table()->rows()->rowCount(), 0);
    shootEveryLook(QStringLiteral("dashboard-standin"));
}

} // namespace
