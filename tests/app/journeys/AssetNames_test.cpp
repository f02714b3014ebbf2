// A person reserves and registers an asset name on the Ridovuvi tab, then
// sends part of the new asset to the address the Receive tab gives: what the
// window says at each step, what reached the node, and the name mapping the
// program stored for the sibling wallet.
#include "tests/support/program/StartedProgram.h"

#include "core/utils/Hashing.h"
#include "tests/support/StoredSettings.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(AssetNamesJourney, ReserveRegisterThenSendPartToTheReceiveTabsAddress) {
    StartedProgram program;
    // Reserving and registering each cost the node's fee.
    ASSERT_TRUE(program.startJourney({.size = QSize(1300, 800), .fundSats = 100'000'000, .stack = true}));
    StandinDaemon &daemon = program.daemon();
    program.clickTab(QStringLiteral("Ridovuvi"));
    ASSERT_TRUE(program.waitForWidget(QStringLiteral("ridovuviTabPage")));

    // Reserve, then register the name with a supply of 1000.
    program.clickPageTab(QStringLiteral("Register"));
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
    EXPECT_EQ(storedSetting(program.instance().dorvaneDir(), "hash_name_mappings"),
              Json::parse(R"({")" + hash + R"(":{"name":"GOLD"}})"));

    // The Receive tab's address, then Send: part of GOLD to it.
    program.clickPageTab(QStringLiteral("Receive"));
    auto *receive = program.waitForWidget<VeskTextField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(receive);
    ASSERT_TRUE(program.waitFor([&] { return !receive->text().isEmpty(); })) << program.logTail().toStdString();
    const QString address = receive->text();
    // One of the daemon's answers: the overview's receive card asks for an address of its own,
    // and its answer can come after the tab's.
    std::vector<std::string> answered;
    for (const Json &call : daemon.calls(QStringLiteral("GetNewAddress")))
        if (call.contains("response")) answered.push_back(call["response"].value("address", ""));
    EXPECT_THAT(answered, ::testing::Contains(address.toStdString()));
    program.clickPageTab(QStringLiteral("Send"));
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
    program.clickPageTab(QStringLiteral("My Assets"));
    const std::string held = daemon.get(QStringLiteral("/state"))["velmora"]["holdings"].value(hash, "");
    ASSERT_EQ(held, "1000");
    ASSERT_TRUE(program.waitFor([&] {
        const auto rows = program.tableRows(QStringLiteral("myAssetsTable"));
        return rows.size() == 1 && rows[0].id.toStdString() == hash && rows[0].cells.contains(QStringLiteral("GOLD")) &&
               rows[0].cells.contains(QStringLiteral("1000"));
    })) << program.logTail().toStdString();
}

} // namespace
