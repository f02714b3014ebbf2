// A person trades against the daemon's sample assets: an AMM swap of
// bitcoin for Gold, and a bid on the running Dutch auction of Gold. Each time
// what he is given is what the page showed him before he pressed the button.
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Hashing.h"
#include "ui/widgets/dialogs/VeskDialogActionButton.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

class TradingJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.startJourney({.size = QSize(1300, 800), .fundSats = 100'000'000, .stack = true}));
    }
    // Names the program does not know yet are shown by the start of their hash.
    const QString gold = blake3Hex(QByteArrayLiteral("Gold"));
    StartedProgram program{{.standinArgs = {QStringLiteral("--sample-assets")}}};
};

TEST_F(TradingJourney, AnAmmSwapGivesWhatTheQuoteShowed) {
    program.clickTab(QStringLiteral("AMM"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("ammTabPage")));
    // The menu offers the registry's assets once the page has read them.
    ASSERT_NO_FATAL_FAILURE(program.choose(program.find(QStringLiteral("ammReceiveAsset")), gold.left(12)));
    program.type(program.find(QStringLiteral("ammAmount")), QStringLiteral("10000"));
    // The quote is asked for a moment after the typing stops.
    auto *estimate = program.find<VeskTextField>(QStringLiteral("ammReceive"));
    ASSERT_TRUE(estimate);
    ASSERT_TRUE(program.clock().skipUntil([&] { return !estimate->text().isEmpty(); }, 2000));
    const QString quoted = estimate->text();
    // The sample pool holds 5 000 000 sats and 2 500 Gold.
    EXPECT_EQ(quoted, QStringLiteral("5"));
    ASSERT_TRUE(program.waitForText(QStringLiteral("1 BTC = 0.000500 ") + gold.left(8)));

    program.click(program.find(QStringLiteral("ammSwap")));
    ASSERT_TRUE(program.waitFor([&] { return program.lastAnswer("AmmSwap").contains("amountReceive"); }));
    const auto swaps = program.calls(QStringLiteral("AmmSwap"));
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps.back()["payload"], Json::parse(R"({"assetSpend":"btc","assetReceive":")" + gold.toStdString() +
                                                   R"(","amountSpend":"10000"})"));
    EXPECT_EQ(QString::fromStdString(program.lastAnswer("AmmSwap")["amountReceive"].get<std::string>()), quoted);
    ASSERT_TRUE(program.waitForText(QStringLiteral("Swap Successful")));
    ASSERT_TRUE(program.waitFor([&] {
        for (const QString &t : program.shownTexts())
            if (t.startsWith(QStringLiteral("Received ") + quoted + QLatin1Char(' '))) return true;
        return false;
    })) << program.shownTexts().join(" | ").toStdString();
    EXPECT_EQ(program.daemon().get(QStringLiteral("/state"))["velmora"]["holdings"].value(gold.toStdString(), ""),
              "5005")
        << "the sample grant of 5000 and the swap";
}

TEST_F(TradingJourney, ABidOnARunningDutchAuctionGivesWhatItsPriceShowed) {
    program.clickTab(QStringLiteral("Dutch Auction"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("dutchAuctionTabPage")));
    // The auction of 250 Gold that started at this block: its price has not fallen yet.
    // Columns: ID, Base Asset (a long hash cut), Quote Asset, Base Amount, Current Price, Status.
    int row = -1;
    StartedProgram::TableRow shown;
    ASSERT_TRUE(program.waitFor([&] {
        const auto rows = program.tableRows(QStringLiteral("auctionsTable"));
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].cells.value(1).startsWith(gold.left(32)) && rows[i].cells.value(3) == QStringLiteral("250")) {
                row = int(i);
                shown = rows[i];
            }
        return row >= 0;
    })) << program.logTail().toStdString();
    const QString id = shown.id;
    program.clickRow(QStringLiteral("auctionsTable"), row);
    // The details panel shows the price the row showed.
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("dutchAuctionBid")));
    ASSERT_TRUE(program.waitForText(shown.cells.value(4)));
    const qint64 price = shown.cells.value(4).toLongLong();
    ASSERT_EQ(price, 150000) << shown.cells.value(4).toStdString();

    program.click(program.find(QStringLiteral("dutchAuctionBid")));
    program.type(program.waitForWidget(QStringLiteral("bidSizeField")), QStringLiteral("300000"));
    program.click(program.findShowing<VeskDialogActionButton>(QStringLiteral("Place Bid")));
    ASSERT_TRUE(program.waitFor([&] { return program.lastAnswer("DutchAuctionBid").contains("baseAmount"); }));
    const Json bid = program.calls(QStringLiteral("DutchAuctionBid")).back();
    EXPECT_EQ(bid["payload"], Json::parse(R"({"dutchAuctionId":")" + id.toStdString() + R"(","bidSize":"300000"})"));
    const std::string received = bid["response"]["baseAmount"];
    EXPECT_EQ(received, std::to_string(300000 / price)) << "the bid buys at the price shown";
    ASSERT_TRUE(program.waitForText(QStringLiteral("Bid placed successfully. You will receive %1 base asset")
                                        .arg(QString::fromStdString(received))));
}

} // namespace
