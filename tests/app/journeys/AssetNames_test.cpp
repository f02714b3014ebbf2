// A person reserves and registers an asset name on the Ridovuvi tab, then
// sends part of the new asset to the address the Receive tab gives: what the
// window says at each step, what reached the node, and the name mapping the
// program stored for the sibling wallet.
#include "tests/support/program/StartedProgram.h"

#include "app/pages/ridovuvi/RidovuviTabPage.h"
#include "app/pages/ridovuvi/VelmoraAssetsCard.h"
#include "core/utils/Hashing.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(AssetNamesJourney, ReserveRegisterThenSendPartToTheReceiveTabsAddress) {
    StartedProgram program;
    StandinDaemon &daemon = program.startDaemon();
    daemon.post(QStringLiteral("/state/wallets/create"), Json{{"name", "Main"}});
    // Reserving and registering each cost the node's fee.
    daemon.post(QStringLiteral("/state/node/fund"), Json{{"sats", 100'000'000}});
    ASSERT_TRUE(program.openHome(QSize(1300, 800)));
    ASSERT_TRUE(program.waitForStack());
    program.clickTab(QStringLiteral("Ridovuvi"));
    auto *page = program.waitForWidget<RidovuviTabPage>(QStringLiteral("ridovuviTabPage"));
    ASSERT_TRUE(page);
    // The page's own tabs, as a person finds them: by their labels.
    auto tab = [&](const char *label) { return program.findShowing<VeskTabItem>(QString::fromLatin1(label)); };

    // Reserve, then register the name with a supply of 1000.
    program.click(tab("Register"));
    program.type(program.waitForWidget(QStringLiteral("reserveName")), QStringLiteral("GOLD"));
    program.click(program.find(QStringLiteral("reserveButton")));
    ASSERT_TRUE(program.waitFor([&] { return !program.lastAnswer("ReserveVelmora").value("txid", "").empty(); }));
    const QString reserved = QString::fromStdString(program.lastAnswer("ReserveVelmora").value("txid", ""));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Velmora \"GOLD\" reserved successfully in ") + reserved +
                                    QLatin1Char('!')));
    program.type(program.find(QStringLiteral("registerName")), QStringLiteral("GOLD"));
    program.type(program.find(QStringLiteral("initialSupply")), QStringLiteral("1000"));
    program.click(program.find(QStringLiteral("registerButton")));
    ASSERT_TRUE(program.waitFor([&] { return !program.lastAnswer("RegisterVelmora").value("txid", "").empty(); }));
    const QString registered = QString::fromStdString(program.lastAnswer("RegisterVelmora").value("txid", ""));
    ASSERT_TRUE(
        program.waitForText(QStringLiteral("Velmora \"GOLD\" with 1000 initial supply registered successfully in ") +
                            registered + QLatin1Char('!')));
    const Json request = daemon.calls(QStringLiteral("RegisterVelmora")).back()["payload"];
    EXPECT_EQ(request["plaintextName"], "GOLD");
    EXPECT_EQ(request["initialSupply"], "1000");

    // The name is stored for the sibling wallet: the node knows only the hash.
    const std::string hash = blake3Hex(QByteArrayLiteral("GOLD")).toStdString();
    EXPECT_EQ(StartedProgram::storedSetting(program.instance().dorvaneDir(), "hash_name_mappings"),
              Json::parse(R"({")" + hash + R"(":{"name":"GOLD"}})"));

    // The Receive tab's address, then Send: part of GOLD to it.
    program.click(tab("Receive"));
    auto *receive = program.waitForWidget<VeskTextField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(receive);
    ASSERT_TRUE(program.waitFor([&] { return !receive->text().isEmpty(); })) << program.logTail().toStdString();
    const QString address = receive->text();
    EXPECT_EQ(address.toStdString(), program.lastAnswer("GetNewAddress").value("address", ""));
    program.click(tab("Send"));
    ASSERT_NO_FATAL_FAILURE(
        program.choose(program.waitForWidget(QStringLiteral("sendAsset")), QStringLiteral("GOLD (1000)")));
    program.type(program.find(QStringLiteral("sendDestination")), address);
    program.type(program.find(QStringLiteral("sendAmount")), QStringLiteral("250"));
    program.click(program.find(QStringLiteral("sendButton")));
    ASSERT_TRUE(program.waitFor([&] { return !program.lastAnswer("TransferVelmora").value("txid", "").empty(); }));
    const QString sent = QString::fromStdString(program.lastAnswer("TransferVelmora").value("txid", ""));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Velmora transferred successfully! TXID: ") + sent));
    EXPECT_EQ(daemon.calls(QStringLiteral("TransferVelmora")).back()["payload"],
              Json::parse(R"({"assetId":")" + hash + R"(","dest":")" + address.toStdString() +
                          R"(","amount":"250","feeSats":"1000"})"));

    // My Assets lists GOLD with what the node holds (sent to an own address, it came back).
    program.click(tab("My Assets"));
    const std::string held = daemon.get(QStringLiteral("/state"))["velmora"]["holdings"].value(hash, "");
    ASSERT_EQ(held, "1000");
    ASSERT_TRUE(program.waitFor([&] {
        const auto &rows = page->myAssets()->rows()->rows();
        if (rows.size() != 1 || rows[0].hash.toStdString() != hash) return false;
        QStringList cells;
        for (const VeskTableCell &cell : page->myAssets()->rows()->cells(0, false)) cells << cell.value;
        return cells.contains(QStringLiteral("GOLD")) && cells.contains(QStringLiteral("1000"));
    })) << program.logTail().toStdString();
    EXPECT_TRUE(page->myAssets()->table()->isVisible());
}

} // namespace
