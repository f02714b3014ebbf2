// The BMM page drawn in every look while bidding, with rivals and history,
// its two dialogs and the wallet picker open: each must lay out and paint.
// With RIDOVUVI_PAGE_SHOTS=<dir> the pictures are written there to be looked at.
#include "tests/ui/pages/bmm/BmmPageFixture.h"

#include "tests/support/Polling.h"
#include "tests/support/ui/PageShots.h"
#include "ui/frame/wallet/WalletPicker.h"
#include "ui/theme/VeskContrast.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskTextView.h"

namespace {

class BmmPageShots : public BmmPageTest {
protected:
    void TearDown() override {
        VeskTheme::application().setTextScale(previousScale);
        VeskTheme::application().setData(previousLook);
        BmmPageTest::TearDown();
    }
    // After a change of look or text size the head is laid out over several
    // turns of the event loop (the texts' new heights, then the head's choice
    // of side by side or stacked); the picture and the checks wait for the
    // turns to run out, not for a time that a loaded machine may not reach.
    void shoot(const QString &name) {
        runQueuedEvents();
        const QImage image = window->grab().toImage();
        ASSERT_FALSE(image.isNull());
        savePageShot(window.get(), name);
    }
    VeskThemeData previousLook = VeskTheme::application().data();
    qreal previousScale = VeskTheme::application().textScale();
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

        ASSERT_TRUE(openManualBid());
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

// A broken BMM stream in the program's own window of 1200 by 600: the words
// in the page's head read whole, beside the figures still shown, in Vesk and
// Dorvane v2, light and dark, at 100 % and at the largest text size.
TEST_F(BmmPageShots, ABrokenStreamIsToldWholeInTheHeadInEveryLookAndTextSize) {
    const std::string watch = "bmm.v1.BMMService/Watch";
    open(1200, 600);
    daemon.post("/state/bmm/other-bid", {{"sats", 700}});
    nextFrame();
    daemon.post("/faults", {{"method", watch}, {"error", {{"code", "unavailable"}, {"message", "restarting"}}}});
    daemon.post("/streams/end", {{"method", watch}, {"error", {{"code", "unavailable"}, {"message", "going away"}}}});
    VeskTextView *notice = page->streamNotice();
    ASSERT_TRUE(pollUntil([&] { return notice->isVisible(); }));
    for (VeskThemeStyle style : {VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2})
        for (bool dark : {false, true})
            for (qreal scale : {1.0, 2.0}) {
                const QColor orange(0xF7, 0x93, 0x1E);
                VeskTheme::application().setData(dark
                                                     ? VeskThemeData::darkTheme(orange, VeskFontValues::inter, style)
                                                     : VeskThemeData::lightTheme(orange, VeskFontValues::inter, style));
                VeskTheme::application().setTextScale(scale);
                const QString name = QStringLiteral("bmm-broken-%1-%2-%3")
                                         .arg(toName(style), dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(int(scale * 100));
                SCOPED_TRACE(name.toStdString());
                shoot(name);
                ASSERT_TRUE(notice->isVisible());
                const QRect inWindow(notice->mapTo(window.get(), QPoint(0, 0)), notice->size());
                EXPECT_TRUE(window->rect().contains(inWindow)) << "the words leave the window";
                EXPECT_GE(notice->height(), notice->heightForWidth(notice->width())) << "the words are cut";
                const VeskColor &c = VeskTheme::application().data().colors();
                for (const QColor &fill : {c.background, c.surface})
                    EXPECT_GE(VeskContrast::ratio(notice->currentColor(), fill), VeskContrast::kText)
                        << notice->currentColor().name().toStdString() << " on " << fill.name().toStdString();
            }
}

} // namespace
