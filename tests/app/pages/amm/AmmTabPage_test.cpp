// The AMM tab driven as a person would, against the stand-in node (running,
// funded, GOLD granted and named in the sibling's map, a pool of 2000 sats
// and 1000 GOLD) with the fake clock: what each change asks the node (the
// daemon's call log) and what the page shows.
#include "app/pages/amm/AmmTabPage.h"
#include "app/settings/SlippageToleranceSetting.h"
#include "tests/app/pages/AssetTradePageTest.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/TypeInto.h"
#include "tests/support/ui/KitKeyboard.h"
#include "tests/support/ui/PageShots.h"
#include "tests/ui/pages/ShownTexts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

namespace {

class AmmTabPageTest : public AssetTradePageTest {
protected:
    void SetUp() override {
        AssetTradePageTest::SetUp();
        awaitTask(locator().get<RidovuviProvider>()->saveHashNameMapping(QStringLiteral("GOLD")));
        daemon.post("/state/amm/pool",
                    {{"asset0", "btc"}, {"asset1", gold.toStdString()}, {"reserve0", 2000}, {"reserve1", 1000}});
        daemon.control("DELETE", "/calls");
    }

    // The page with the registry fetched (GOLD offered on both sides).
    void open() {
        window = keyboardWindow(900, 760);
        page = new AmmTabPage;
        (new QVBoxLayout(window.get()))->addWidget(page);
        ASSERT_TRUE(pollUntil([&] { return optionLabels().contains("GOLD"); }, kPageWaitMs));
        rendered();
    }
    QStringList optionLabels() const {
        QStringList out;
        for (const auto &o : page->model().assetOptions()) out << o.label;
        return out;
    }
    // Chooses an entry of a dropdown from its open menu, as a click would.
    void choose(VeskDropdownButton<QString> *dropdown, const QString &label) {
        dropdown->open();
        ASSERT_TRUE(pollUntil([&] { return menuItem(label) != nullptr; }, kPageWaitMs));
        menuItem(label)->select();
        rendered();
    }
    void typeAmount(const QString &text) { typeInto(page->amount(), text); }
    void pause() { clock.advance(AmmSwapViewModel::kTypingPauseMs); }
    // The page has applied the newest price answer and drawn it.
    bool answered() {
        if (page->model().isQuoting()) return false;
        rendered();
        return true;
    }
    int priceCalls() { return int(daemon.calls("GetAmmPrice").size()); }
    // Every price request has its answer in the call log.
    bool priceCallsAnswered() {
        const auto list = daemon.calls("GetAmmPrice");
        for (const auto &c : list)
            if (!c.contains("response") && !c.contains("error")) return false;
        return true;
    }
    bool quoteShows(const QString &rate) const {
        return page->quote()->isVisibleTo(page) && page->rateLine()->valueView()->text() == rate;
    }
    QString shownError() const {
        auto *line = page->card()->findChild<VeskTextView *>(QStringLiteral("cardError"));
        return line && line->isVisibleTo(page) ? line->text() : QString();
    }

    QStringList messages() const {
        QStringList out;
        for (const RecordedNote &n : notes->notes) out << n.message;
        return out;
    }

    AmmTabPage *page = nullptr;
};

TEST_F(AmmTabPageTest, OpensNativeOnBothSidesAndTheSameAssetOnBothSidesOffersNoQuote) {
    open();
    EXPECT_EQ(page->spendAsset()->value(), QString());
    EXPECT_EQ(page->receiveAsset()->value(), QString());
    EXPECT_EQ(optionLabels().first(), "BTC (Native)");
    EXPECT_EQ(page->spendAsset()->accessibleValueText(), "BTC (Native)");
    EXPECT_FALSE(page->quote()->isVisibleTo(page));
    EXPECT_TRUE(page->swapButton()->isDisabled());
    EXPECT_EQ(page->direction()->accessibleText(), "Swap direction");

    typeAmount("100");
    pause();
    rendered();
    EXPECT_EQ(priceCalls(), 0);
    EXPECT_FALSE(page->quote()->isVisibleTo(page));
    EXPECT_EQ(page->receive()->text(), "");
    EXPECT_TRUE(page->swapButton()->isDisabled());

    choose(page->receiveAsset(), "GOLD");
    ASSERT_TRUE(pollUntil([&] { return quoteShows("1 BTC = 0.500000 GOLD"); }, kPageWaitMs));
    choose(page->spendAsset(), "GOLD");
    ASSERT_TRUE(pollUntil([&] { return !page->quote()->isVisibleTo(page); }, kPageWaitMs));
    EXPECT_EQ(page->receive()->text(), "");
    EXPECT_TRUE(page->swapButton()->isDisabled());
}

TEST_F(AmmTabPageTest, TypingAsksOnceAfterThePauseAndASwapReportsWhatTheNodeGave) {
    open();
    choose(page->receiveAsset(), "GOLD");
    ASSERT_TRUE(pollUntil([&] { return priceCalls() == 1 && quoteShows("1 BTC = 0.500000 GOLD"); }, kPageWaitMs));
    EXPECT_EQ(daemon.calls("GetAmmPrice").back()["payload"],
              Json::parse(R"({"base":"btc","quote":")" + gold.toStdString() + R"("})"));

    // Three keystrokes inside the pause: one request, after it.
    typeAmount("1");
    clock.advance(100);
    QTest::keyClicks(page->amount()->lineEdit(), "0");
    clock.advance(100);
    QTest::keyClicks(page->amount()->lineEdit(), "0");
    rendered();
    EXPECT_EQ(priceCalls(), 1);
    EXPECT_FALSE(page->swapButton()->isDisabled());
    EXPECT_EQ(page->feeLine()->valueView()->text(), "~0 sats");
    pause();
    ASSERT_TRUE(pollUntil([&] { return page->receive()->text() == "50"; }, kPageWaitMs));
    EXPECT_EQ(priceCalls(), 2);
    EXPECT_EQ(page->minimumLine()->labelView()->text(), "Min. received (0.5% slippage)");
    EXPECT_EQ(page->minimumLine()->valueView()->text(), "~50");

    // Moving the cursor or the selection asks nothing.
    QTest::keyClick(page->amount()->lineEdit(), Qt::Key_Left);
    QTest::keyClick(page->amount()->lineEdit(), Qt::Key_Home, Qt::ShiftModifier);
    pause();
    rendered();
    EXPECT_EQ(priceCalls(), 2);

    daemon.control("DELETE", "/calls");
    page->swapButton()->click();
    ASSERT_TRUE(pollUntil([&] { return notes->notes.size() == 1; }, kPageWaitMs));
    const auto swaps = daemon.calls("AmmSwap");
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps.back()["payload"], Json::parse(R"({"assetSpend":"btc","assetReceive":")" + gold.toStdString() +
                                                   R"(","amountSpend":"100"})"));
    const std::string received = swaps.back()["response"]["amountReceive"];
    EXPECT_EQ(received, "50") << "the swap gives what the quote said";
    EXPECT_EQ(messages(), QStringList({QString::fromStdString("Received " + received + " GOLD")}));
    EXPECT_EQ(notes->notes[0].title, "Swap Successful");
    EXPECT_EQ(notes->notes[0].type, DialogType::success);
    ASSERT_TRUE(pollUntil([&] { return !page->swapButton()->isLoading(); }, kPageWaitMs));
    rendered();
    EXPECT_EQ(page->amount()->text(), "");
    EXPECT_EQ(page->receive()->text(), "");
    EXPECT_TRUE(page->swapButton()->isDisabled());
}

TEST_F(AmmTabPageTest, AnOlderSlowerAnswerNeverReplacesTheNewerOne) {
    open();
    choose(page->receiveAsset(), "GOLD");
    ASSERT_TRUE(pollUntil([&] { return priceCalls() == 1 && answered(); }, kPageWaitMs));
    daemon.post("/faults", {{"method", "GetAmmPrice"}, {"delayMs", 500}, {"times", 1}});
    typeAmount("100");
    pause();
    ASSERT_TRUE(pollUntil([&] { return priceCalls() == 2; }, kPageWaitMs));
    typeAmount("10");
    pause();
    ASSERT_TRUE(pollUntil([&] { return priceCalls() == 3 && answered(); }, kPageWaitMs));
    EXPECT_EQ(page->receive()->text(), "5");
    EXPECT_EQ(page->minimumLine()->valueView()->text(), "~5");
    // The slow answer (an estimate of 50) arrives afterwards and is dropped.
    ASSERT_TRUE(pollUntil([&] { return priceCallsAnswered(); }, kPageWaitMs));
    EXPECT_FALSE(pollUntil([&] { return page->receive()->text() != "5"; }, 1000))
        << page->receive()->text().toStdString();
}

TEST_F(AmmTabPageTest, TheQuoteFollowsThePoolPriceTheSlippageAndTheDirection) {
    awaitTask(locator().get<ClientSettings>()->setValue(SlippageToleranceSetting(0.3)));
    open();
    choose(page->receiveAsset(), "GOLD");
    ASSERT_TRUE(pollUntil([&] { return priceCalls() == 1 && answered(); }, kPageWaitMs));
    // A stored value outside the four choices: no segment, and it still applies.
    EXPECT_EQ(page->slippage()->selectedIndex(), -1);

    struct Figures {
        const char *price;
        const char *amount;
        const char *rate;
        const char *receive;
        const char *fee;
        const char *minimum;
    };
    const std::vector<Figures> table = {
        {R"({"base":2,"quote":1})", "5", "1 BTC = 0.500000 GOLD", "3", "~0 sats", "~3"},
        {R"({"base":1,"quote":1})", "1000", "1 BTC = 1.000000 GOLD", "1000", "~3 sats", "~997"},
        {R"({"base":3,"quote":2})", "500", "1 BTC = 0.666667 GOLD", "333", "~2 sats", "~332"},
    };
    for (const Figures &f : table) {
        daemon.post("/answers", {{"method", "GetAmmPrice"}, {"message", {{"priceJson", f.price}}}, {"times", 1}});
        const int asked = priceCalls();
        typeAmount(QString::fromLatin1(f.amount));
        pause();
        ASSERT_TRUE(pollUntil([&] { return priceCalls() == asked + 1 && answered(); }, kPageWaitMs)) << f.price;
        EXPECT_TRUE(quoteShows(QString::fromLatin1(f.rate))) << f.price;
        EXPECT_EQ(page->receive()->text(), f.receive) << f.price;
        EXPECT_EQ(page->feeLine()->valueView()->text(), f.fee) << f.price;
        EXPECT_EQ(page->minimumLine()->labelView()->text(), "Min. received (0.3% slippage)");
        EXPECT_EQ(page->minimumLine()->valueView()->text(), f.minimum) << f.price;
    }

    // Choosing 2.0 % shows it at once and stores it as the sibling versions read it.
    page->advanced()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    clock.advance(400);
    ASSERT_TRUE(pollUntil([&] { return page->slippage()->isVisible(); }, kPageWaitMs));
    QTest::mouseClick(page->slippage()->segments()[3], Qt::LeftButton);
    rendered();
    EXPECT_EQ(page->slippage()->selectedIndex(), 3);
    EXPECT_EQ(page->minimumLine()->labelView()->text(), "Min. received (2.0% slippage)");
    EXPECT_EQ(page->minimumLine()->valueView()->text(), "~326"); // 333 × 0.98
    ASSERT_TRUE(
        pollUntil([&] { return storedText(instance.dataDir(), "amm_slippage_tolerance") == "2.0"; }, kPageWaitMs));

    // The direction button exchanges the sides and both texts, then asks again.
    const int before = priceCalls();
    // The new price comes late, so the exchanged texts can be seen before it.
    daemon.post("/faults", {{"method", "GetAmmPrice"}, {"delayMs", 1000}, {"times", 1}});
    page->direction()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(page->model().amountText(), "333");
    EXPECT_EQ(page->model().receiveText(), "500") << page->model().receiveText().toStdString();
    EXPECT_EQ(page->model().assetSpend(), gold);
    EXPECT_EQ(page->model().assetReceive(), "");
    ASSERT_TRUE(pollUntil([&] { return quoteShows("1 GOLD = 2.000000 BTC"); }, kPageWaitMs));
    EXPECT_EQ(priceCalls(), before + 1);
    EXPECT_EQ(daemon.calls("GetAmmPrice").back()["payload"],
              Json::parse(R"({"base":")" + gold.toStdString() + R"(","quote":"btc"})"));
    rendered();
    EXPECT_EQ(page->amount()->text(), "333");
    EXPECT_EQ(page->receive()->text(), "666");
}

// The pay field names the unit it takes (whole sats of the native coin,
// whole base units of an asset) and says under it why an amount it cannot
// take leaves Swap disabled.
TEST_F(AmmTabPageTest, ThePayFieldNamesTheUnitItTakesAndSaysWhyAnAmountIsRefused) {
    open();
    choose(page->receiveAsset(), "GOLD");
    ASSERT_TRUE(pollUntil([&] { return answered() && quoteShows("1 BTC = 0.500000 GOLD"); }, kPageWaitMs));
    const auto suffixOf = [](VeskTextField *field) {
        auto *suffix = field->findChild<VeskTextView *>(QStringLiteral("suffixText"));
        return suffix && suffix->isVisibleTo(field) ? suffix->text() : QString();
    };
    EXPECT_EQ(suffixOf(page->amount()), "sats");
    struct Case {
        const char *typed;
        const char *error; // under the field; null: none
    };
    const Case cases[] = {
        {"0.01", "Enter a whole number of sats above 0"},
        {"0", "Enter a whole number of sats above 0"},
        {"-5", "Enter a whole number of sats above 0"},
        {"1e3", "Enter a whole number of sats above 0"},
        {"100", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeAmount(QString::fromLatin1(c.typed));
        rendered();
        VeskTextView *line = page->amount()->errorLine();
        const QString shown = line->isVisibleTo(page) ? line->text() : QString();
        EXPECT_EQ(shown, c.error ? QString::fromLatin1(c.error) : QString());
        EXPECT_EQ(page->swapButton()->isDisabled(), c.error || !*c.typed);
    }
    // An asset is paid in its own whole units, with no suffix.
    choose(page->receiveAsset(), "BTC (Native)");
    choose(page->spendAsset(), "GOLD");
    EXPECT_EQ(suffixOf(page->amount()), "");
    EXPECT_EQ(suffixOf(page->receive()), "sats");
    typeAmount(QStringLiteral("1.5"));
    rendered();
    EXPECT_EQ(page->amount()->errorLine()->text(), "Enter a whole number above 0");
    EXPECT_TRUE(page->amount()->errorLine()->isVisibleTo(page));
}

TEST_F(AmmTabPageTest, NoPoolFailuresAndOddPriceAnswersNeverShowABadRate) {
    // SILVER has no pool and no name in the sibling's map.
    daemon.post("/state/velmora/grant", {{"name", "SILVER"}, {"amount", 10}});
    const QString silver = blake3Hex("SILVER");
    open();
    ASSERT_TRUE(pollUntil([&] { return optionLabels().contains(silver.left(12)); }, kPageWaitMs));
    typeAmount("100");
    choose(page->receiveAsset(), silver.left(12));
    ASSERT_TRUE(pollUntil([&] { return quoteShows("No liquidity pool exists for this pair"); }, kPageWaitMs));
    EXPECT_EQ(page->receive()->text(), "");
    EXPECT_FALSE(page->swapButton()->isDisabled());

    // The node refuses the swap: its words on the card, the form kept.
    page->swapButton()->click();
    ASSERT_TRUE(pollUntil([&] { return !shownError().isEmpty(); }, kPageWaitMs));
    const QString refusal = shownError();
    EXPECT_TRUE(refusal.contains("no pool")) << refusal.toStdString();
    EXPECT_EQ(page->amount()->text(), "100");
    EXPECT_TRUE(notes->notes.isEmpty());

    // An unnamed asset is named by 8 characters of its hash in the rate line.
    daemon.post("/answers",
                {{"method", "GetAmmPrice"}, {"message", {{"priceJson", R"({"base":1,"quote":3})"}}}, {"times", 1}});
    typeAmount("10");
    pause();
    ASSERT_TRUE(pollUntil([&] { return quoteShows("1 BTC = 3.000000 " + silver.left(8)); }, kPageWaitMs));
    EXPECT_EQ(shownError(), refusal) << "the error stays until the next swap";

    choose(page->receiveAsset(), "GOLD");
    typeAmount("100");
    pause();
    ASSERT_TRUE(pollUntil([&] { return page->receive()->text() == "50" && answered(); }, kPageWaitMs));
    struct Odd {
        const char *price;
        const char *amount;
        bool shown;
        const char *receive;
    };
    const std::vector<Odd> answers = {
        {R"({"base":4,"quote":1})", "200", true, "50"},
        {R"({"quote":1})", "400", true, "50"},                         // a member missing: all as it was
        {R"({"base":0,"quote":5})", "100", false, ""},                 // an infinite rate
        {R"({"base":"2","quote":1})", "200", false, ""},               // a number as text
        {R"({"base":-2,"quote":1})", "100", false, ""},                // a negative rate
        {R"({"base":1,"quote":9223372036854775807})", "2", false, ""}, // an estimate past 64 bits
        {R"({"base":0,"quote":0})", "100", false, ""},                 // not a number
    };
    for (const Odd &o : answers) {
        daemon.post("/answers", {{"method", "GetAmmPrice"}, {"message", {{"priceJson", o.price}}}, {"times", 1}});
        const int before = priceCalls();
        typeAmount(QString::fromLatin1(o.amount));
        pause();
        ASSERT_TRUE(pollUntil([&] { return priceCalls() == before + 1 && answered(); }, kPageWaitMs)) << o.price;
        EXPECT_EQ(page->quote()->isVisibleTo(page), o.shown) << o.price;
        EXPECT_EQ(page->receive()->text(), o.receive) << o.price;
        if (o.shown) {
            EXPECT_EQ(page->rateLine()->valueView()->text(), "1 BTC = 0.250000 GOLD") << o.price;
        }
    }
    EXPECT_TRUE(notes->notes.isEmpty());
}

// The node's refusal of a swap speaks of the pair it was for: a new amount
// for the same pair keeps it, and choosing another pair, on either side or
// by turning the direction, takes it away (a pair with a pool, where "no
// pool" would stand above a good quote).
TEST_F(AmmTabPageTest, ARefusalForOnePairGoesOnceThePairChanges) {
    daemon.post("/state/velmora/grant", {{"name", "SILVER"}, {"amount", 10}});
    const QString silver = blake3Hex("SILVER");
    open();
    ASSERT_TRUE(pollUntil([&] { return optionLabels().contains(silver.left(12)); }, kPageWaitMs));
    struct Case {
        const char *change;
        std::function<void()> act;
        bool stays;
    };
    const Case cases[] = {
        {"a new amount", [&] { typeAmount("20"); }, true},
        {"the receive side", [&] { choose(page->receiveAsset(), "GOLD"); }, false},
        {"the pay side",
         [&] {
             choose(page->spendAsset(), "GOLD");
             choose(page->receiveAsset(), "BTC (Native)");
         },
         false},
        {"the direction", [&] { page->direction()->doAccessibleAction(QAccessibleActionInterface::pressAction()); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        choose(page->spendAsset(), "BTC (Native)");
        choose(page->receiveAsset(), silver.left(12));
        typeAmount("100");
        pause();
        ASSERT_TRUE(pollUntil([&] { return quoteShows("No liquidity pool exists for this pair"); }, kPageWaitMs));
        page->swapButton()->click();
        ASSERT_TRUE(
            pollUntil([&] { return !page->model().isSwapping() && shownError().contains("no pool"); }, kPageWaitMs));
        c.act();
        pause();
        ASSERT_TRUE(pollUntil([&] { return answered(); }, kPageWaitMs));
        EXPECT_EQ(!shownError().isEmpty(), c.stays) << "the card reads \"" << shownError().toStdString() << "\"";
    }
}

class AmmTabPageShots : public AmmTabPageTest {
protected:
    void TearDown() override {
        VeskTheme::application().setData(previousLook);
        AmmTabPageTest::TearDown();
    }
    VeskThemeData previousLook = VeskTheme::application().data();
};

// The two sides' fields match in every look at 100 % and at the largest text
// size, with another asset on each side and a quote shown, in a window as low
// as the program's own at 1200 x 600 leaves the page.
TEST_F(AmmTabPageShots, ThePayAndReceiveFieldsMatchAtEveryTextSize) {
    struct Scale {
        ~Scale() { VeskTheme::application().setTextScale(1.0); }
    } restore;
    open();
    choose(page->receiveAsset(), "GOLD");
    window->resize(1200, 420);
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
        for (qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(b.id().toStdString() + " " + std::to_string(scale));
            VeskTheme::application().setTextScale(scale);
            rendered();
            const QRect pay = page->amount()->box()->geometry(), receive = page->receive()->box()->geometry();
            EXPECT_EQ(pay.size(), receive.size());
            EXPECT_EQ(page->amount()->mapTo(page, QPoint()).x(), page->receive()->mapTo(page, QPoint()).x());
        }
    }
}

// In every look the quote's figures show whole inside the window (a picture
// of each with RIDOVUVI_PAGE_SHOTS, for scripts/page-pictures).
TEST_F(AmmTabPageShots, ThePageWithAQuoteShowsItsFiguresInsideTheWindowInEveryLook) {
    open();
    choose(page->receiveAsset(), "GOLD");
    typeAmount("100");
    pause();
    ASSERT_TRUE(pollUntil([&] { return page->receive()->text() == "50"; }, kPageWaitMs));
    page->advanced()->doAccessibleAction(QAccessibleActionInterface::pressAction());
    clock.advance(400);
    rendered();
    const QStringList figures = {"1 BTC = 0.500000 GOLD", "50", "~50", "Min. received (0.5% slippage)", "Swap"};
    for (const VeskThemeBundle &b : veskThemeBundles()) {
        SCOPED_TRACE(b.id().toStdString());
        VeskTheme::application().setData(
            VeskThemeData::lightTheme(QColor(0xF7, 0x93, 0x1E), VeskFontValues::inter, b.style));
        rendered();
        expectShownInside(window.get(), figures);
        savePageShot(window.get(), b.id() + QStringLiteral("-amm"));
    }
}

} // namespace
