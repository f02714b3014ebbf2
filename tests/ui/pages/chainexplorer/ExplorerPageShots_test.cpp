// The explorer drawn in every look: the chain view wide and narrow, each
// panel, the withdrawals and the broadcast dialog must lay out and paint.
// With RIDOVUVI_PAGE_SHOTS=<dir> the pictures are written there to be looked at.
#include "tests/ui/pages/chainexplorer/ExplorerPageFixture.h"

#include "tests/support/ui/PageShots.h"
#include "ui/pages/chainexplorer/ExplorerBroadcast.h"
#include "ui/pages/chainexplorer/WithdrawalsTab.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"

namespace {

// The look is set on the application's theme, which outlives a single test, so this fixture puts
// the earlier one back.
class ExplorerPageShots : public ExplorerPageTest {
protected:
    void TearDown() override {
        VeskTheme::application().setData(previousLook);
        ExplorerPageTest::TearDown();
    }
    // Queued events run first so that pending layout is done before the window is painted. A
    // failed ASSERT here leaves only this method; the calling test carries on with its next step.
    void shoot(const QString &name) {
        runQueuedEvents();
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        savePageShot(window.get(), name);
    }
    // Read when the fixture is constructed, before the test body changes the theme.
    VeskThemeData previousLook = VeskTheme::application().data();
};

// The chain's data is prepared once, then every theme bundle walks through the same views. Each
// pass must end as it began, wide, on the first segment and with no panel or dialog open, because
// the next pass starts from there.
TEST_F(ExplorerPageShots, TheChainViewPanelsWithdrawalsAndBroadcastInEveryLook) {
    const std::string address = "abcdefabcdefabcdefabcdefabcdef0123456789";
    // The wallet is funded first, as the withdrawals below are paid from it.
    daemon.post("/state/node/fund", {{"sats", 1'000'000}});
    daemon.post("/state/node/deposit", {{"sats", 25000}, {"address", address}});
    daemon.post("/state/explorer/block", {{"height", 100},
                                          {"fields",
                                           {{"bid",
                                             {{"txid", std::string(64, 'b')},
                                              {"vout", 2},
                                              {"sats", "1500"},
                                              {"blockHash", std::string(64, 'c')},
                                              {"blockHeight", 1100}}}}}});
    daemon.post("/state/explorer/treasury", {{"treasury",
                                              {{"slot", 4},
                                               {"balanceSats", "125000000"},
                                               {"ctipTxid", std::string(64, 'e')},
                                               {"ctipVout", 1},
                                               {"activationHeight", 820}}}});
    // These two withdrawals are the two rows that the withdrawals table is waited for further
    // down.
    withdraw(chain_samples::kSignetAddress, 50000, 700);
    withdraw(chain_samples::kSignetLegacyAddress, 30000, 900);
    mine();
    daemon.post("/state/explorer/fill", {{"count", 3}, {"address", address}});
    open(1280, 860);
    ExplorerModel &model = tab()->model();
    // The id in this answer is what opens the transaction panel later, so the broadcast has to
    // finish before the loop.
    const auto sent = awaitTask(
        model.broadcastTransaction(R"({"outputs":[{"address":"abcdefabcdefabcdefabcdefabcdef","value":1234}]})"));
    // The page already has its first overview, so the clock must move one 3 s poll for the model
    // to fetch what was added since.
    advance(*clock, 3000);
    ASSERT_TRUE(pollUntil([&] { return tab()->chainBody()->recent()->model()->rowCount() >= 5; }));

    const auto *deposit = tab()->chainBody()->recentRows();
    // Holds a copy, so later polls that replace the rows cannot affect it. The loop does not stop
    // at the first match: with several deposits the last one is used.
    explorer::v1::Activity depositActivity;
    for (int i = 0; i < deposit->rowCount(); ++i)
        if (const auto *a = deposit->find(deposit->rowId(i)); a && a->kind() == explorer::v1::KIND_DEPOSIT)
            depositActivity = *a;

    for (const VeskThemeBundle &b : veskThemeBundles()) {
        // Only the style differs between passes; colour and font stay the same, so the pictures
        // can be compared.
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
        window->resize(1280, 860);
        shoot(b.id() + QStringLiteral("-explorer-wide"));

        tab()->open(ExplorerTarget::block(QString(), 101));
        // Waiting for the title keeps the picture from showing the panel opened before, as the
        // content arrives only after the daemon answers.
        ASSERT_TRUE(panelShows("Block 101"));
        shoot(b.id() + QStringLiteral("-explorer-block"));
        tab()->open(ExplorerTarget::transaction(QString::fromStdString(sent.txid())));
        ASSERT_TRUE(panelShows("Transaction"));
        shoot(b.id() + QStringLiteral("-explorer-transaction"));
        tab()->open(ExplorerTarget::deposit(depositActivity));
        ASSERT_TRUE(panelShows("Deposit"));
        shoot(b.id() + QStringLiteral("-explorer-deposit"));
        tab()->open(ExplorerTarget::address(QString::fromStdString(address)));
        ASSERT_TRUE(panelShows("Address"));
        shoot(b.id() + QStringLiteral("-explorer-address"));
        // A text that matches nothing leads to the "Not found" panel, which has its own picture.
        tab()->open(ExplorerTarget::search(QStringLiteral("nothing here")));
        ASSERT_TRUE(panelShows("Not found"));
        shoot(b.id() + QStringLiteral("-explorer-not-found"));
        // Closed here so that the withdrawals and narrow pictures show no side panel.
        tab()->closeDetail();

        tab()->selectSegment(1);
        ASSERT_TRUE(pollUntil([&] { return tab()->withdrawalsTab()->table()->model()->rowCount() == 2; }));
        shoot(b.id() + QStringLiteral("-explorer-withdrawals"));
        tab()->selectSegment(0);

        window->resize(700, 900);
        // The layout switches some time after the resize; a picture taken at once could still show
        // the wide one.
        ASSERT_TRUE(pollUntil([&] { return !tab()->wideLayout(); }));
        shoot(b.id() + QStringLiteral("-explorer-narrow"));
        // Back to wide for the dialog's picture and for the next look.
        window->resize(1280, 860);
        ASSERT_TRUE(pollUntil([&] { return tab()->wideLayout(); }));

        // Detached instead of awaited, since the test has to use the dialog while it is open.
        detach(tab()->broadcastButton()->openDialog(), QStringLiteral("broadcast"));
        ASSERT_TRUE(pollUntil([&] { return dialog() != nullptr; }));
        auto *d = find<ExplorerBroadcastDialog>("explorerBroadcastDialog");
        // Clicked with nothing entered, so the dialog is drawn with its error text.
        d->broadcastButton()->click();
        ASSERT_TRUE(pollUntil([&] { return d->error().has_value(); }));
        shoot(b.id() + QStringLiteral("-explorer-broadcast"));
        dialog()->close();
        // The dialog must be gone before the next pass, or its wait for an open dialog would be
        // met by this one.
        ASSERT_TRUE(pollUntil([&] { return dialog() == nullptr; }));
    }
}

} // namespace
