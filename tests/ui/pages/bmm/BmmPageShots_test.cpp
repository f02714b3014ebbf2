// The BMM page drawn in every look while bidding, with rivals and history,
// its two dialogs and the wallet picker open: each must lay out and paint.
// With RIDOVUVI_PAGE_SHOTS=<dir> the pictures are written there to be looked at.
#include "tests/ui/pages/bmm/BmmPageFixture.h"

#include "tests/ui/pages/PageShots.h"
#include "ui/frame/wallet/WalletPicker.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"

namespace {

class BmmPageShots : public BmmPageTest {
protected:
    void TearDown() override {
        VeskTheme::application().setData(previousLook);
        BmmPageTest::TearDown();
    }
    void shoot(const QString &name) {
        settle(40);
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        savePageShot(window.get(), name);
    }
    VeskThemeData previousLook = VeskTheme::application().data();
};

TEST_F(BmmPageShots, ThePageItsDialogsAndThePickerInEveryLook) {
    addWallet("Savings", 123456.5);
    open(1280, 900);
    awaitTask(page->model().startBidding());
    mine();
    daemon.post("/state/bmm/other-bid", {{"sats", 700}});
    daemon.post("/state/bmm/end-round", {{"result", "won"}, {"profit", 2500}});
    mine();
    daemon.post("/state/bmm/other-bid", {{"sats", 1500}});
    daemon.post("/state/bmm/other-bid", {{"sats", 300}, {"emptyTxid", true}});
    nextFrame();
    ASSERT_TRUE(pollUntil([&] { return page->nextBids()->model()->rowCount() >= 3; }));
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
        shoot(b.id() + QStringLiteral("-bmm"));

        controls()->picker()->dropdown()->open();
        shoot(b.id() + QStringLiteral("-bmm-picker"));
        controls()->picker()->dropdown()->close();

        controls()->moreActions()->open();
        ASSERT_TRUE(menuItem("Bid manually"));
        menuItem("Bid manually")->select();
        ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }));
        shoot(b.id() + QStringLiteral("-bmm-manual-bid"));
        dialog()->close();
        settle(20);

        const auto history = page->model().historicRows();
        ASSERT_FALSE(history.empty());
        detach(page->showAllBids(history.front().roundId));
        ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }));
        shoot(b.id() + QStringLiteral("-bmm-all-bids"));
        dialog()->close();
        settle(20);
    }
}

} // namespace
