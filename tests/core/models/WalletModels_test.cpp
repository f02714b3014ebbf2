/*
 * Checks the wallet records: the gradient, the full wallet data and the short metadata entry. A
 * walletmanager message goes through fromMessage() into WalletData, and toJson() turns that into
 * JSON whose member order is compared. The gradient is read from stored JSON or derived from the
 * wallet id, and a stored one that cannot be used gives way to the derived one. The last test
 * covers the choice of a free name for the next wallet.
 */
#include "core/models/WalletData.h"
#include "core/models/WalletMetadata.h"
#include "core/utils/Errors.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Local time on purpose: the JSON texts carry no zone, so the values compare the same in whatever
// zone the test runs.
QDateTime localTime(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

TEST(WalletGradient, JsonMembersInOrderAndOptionalTextsOnlyWhenSet) {
    WalletGradient g;
    g.colors = {"#FF6B35", "#FF8C42", "#1A1A1A"};
    g.stops = {0.0, 0.4, 1.0};
    g.centerX = -0.25;
    g.centerY = 0.125;
    g.radius = 1.1;
    g.seed = 42;
    // Doubles keep a decimal point even when whole, as in 0.0 and 1.0, while the seed is written
    // as an integer.
    EXPECT_EQ(
        g.toJson().dump(),
        R"({"colors":["#FF6B35","#FF8C42","#1A1A1A"],"stops":[0.0,0.4,1.0],"center_x":-0.25,"center_y":0.125,"radius":1.1,"seed":42})");
    g.backgroundSvg = "background_ice.svg";
    g.picturePath = "/home/u/me.png";
    // The expected start is 70 characters long. The two optional texts come before the colors, so
    // setting them changes how the JSON begins.
    EXPECT_EQ(g.toJson().dump().substr(0, 70),
              R"({"background_svg":"background_ice.svg","picture_path":"/home/u/me.png")");
    EXPECT_EQ(WalletGradient::fromJsonString(g.toJsonString()), g);
}

TEST(WalletGradient, FromJsonAcceptsIntegersForNumbersAndRefusesWrongTypes) {
    // Whole numbers are accepted where doubles are kept; the seed, by contrast, must be an
    // integer, as the 1.5 below shows.
    const auto g = WalletGradient::fromJson(
        json::parse(R"({"colors":[],"stops":[0,1],"center_x":0,"center_y":1,"radius":2,"seed":7})"));
    EXPECT_EQ(g.stops, (QList<double>{0, 1}));
    EXPECT_EQ(g.radius, 2.0);
    EXPECT_FALSE(g.backgroundSvg.has_value());

    // Each text is wrong in one way: an element or member of the wrong type, a fractional seed, a
    // seed at the top of the unsigned 64-bit range, a missing seed, an array instead of an object,
    // or no JSON at all.
    const char *bad[] = {
        R"({"colors":[1],"stops":[],"center_x":0,"center_y":0,"radius":0,"seed":0})",
        R"({"colors":[],"stops":["0"],"center_x":0,"center_y":0,"radius":0,"seed":0})",
        R"({"colors":[],"stops":[],"center_x":"0","center_y":0,"radius":0,"seed":0})",
        R"({"colors":[],"stops":[],"center_x":0,"center_y":0,"radius":0,"seed":1.5})",
        R"({"colors":[],"stops":[],"center_x":0,"center_y":0,"radius":0,"seed":18446744073709551615})",
        R"({"colors":[],"stops":[],"center_x":0,"center_y":0,"radius":0})",
        R"({"background_svg":3,"colors":[],"stops":[],"center_x":0,"center_y":0,"radius":0,"seed":0})",
        R"([1,2])",
        R"(not json)",
    };
    // Broken JSON gives the same FormatError as a wrong member, so a caller has a single exception
    // type to handle.
    for (const char *text : bad) EXPECT_THROW(WalletGradient::fromJsonString(text), FormatError) << text;
}

TEST(WalletGradient, DerivedFromTheIdDeterministically) {
    // The same id must give an equal gradient each time, so a wallet without a stored gradient
    // keeps its look.
    const auto a = WalletGradient::fromWalletId("wallet-7f3a");
    EXPECT_EQ(a, WalletGradient::fromWalletId("wallet-7f3a"));
    EXPECT_TRUE(WalletGradient::colorSchemes().contains(a.colors));
    ASSERT_TRUE(a.backgroundSvg.has_value());
    EXPECT_TRUE(WalletGradient::backgroundPictures().contains(*a.backgroundSvg));
    EXPECT_FALSE(a.picturePath.has_value());
    EXPECT_EQ(a.stops, (QList<double>{0.0, 0.4, 1.0}));
    EXPECT_GE(a.seed, 0);

    // Different ids spread over the schemes and pictures, within the drawn ranges.
    QSet<QString> pictures;
    // 200 ids over 18 pictures make about 11 draws for each, enough for all to turn up, and the
    // ids are fixed, so the result does not vary between runs. The ranges include their lower
    // bound and exclude the upper one.
    for (int i = 0; i < 200; ++i) {
        const auto g = WalletGradient::fromWalletId(QString::number(i));
        pictures.insert(*g.backgroundSvg);
        EXPECT_GE(g.centerX, -0.3);
        EXPECT_LT(g.centerX, 0.3);
        EXPECT_GE(g.centerY, -0.4);
        EXPECT_LT(g.centerY, 0.4);
        EXPECT_GE(g.radius, 0.9);
        EXPECT_LT(g.radius, 1.4);
    }
    // Every picture was drawn at least once; adding one to the list means changing both counts.
    EXPECT_EQ(pictures.size(), 18);
    EXPECT_EQ(WalletGradient::backgroundPictures().size(), 18);
    EXPECT_EQ(WalletGradient::colorSchemes().size(), 8);
}

// The sample leaves the wallet type, the gradient and the multisig part unset. Tests below rely on
// that: the type then reads as Bitcoin Core and the gradient is derived from "w1".
walletmanager::v1::WalletMetadata message() {
    walletmanager::v1::WalletMetadata m;
    m.set_id("w1");
    m.set_name("Savings");
    m.set_master_mnemonic("abandon ability able");
    m.set_l1_mnemonic("about above absent");
    auto *s = m.add_sidechains();
    s->set_slot(7);
    s->set_name("Ridovuvi");
    s->set_mnemonic("absorb abstract absurd");
    m.set_created_at("2024-03-05T10:20:30.456Z");
    m.set_bip47_payment_code("PM8T");
    m.add_receive_address_types(walletmanager::v1::ADDRESS_TYPE_TAPROOT);
    return m;
}

TEST(WalletData, FromMessageMapsTheWalletTypeAndNamesItsParts) {
    // Only matters where the message's creation time cannot be read; the sample has a readable
    // one.
    const QDateTime now = localTime(2025, 1, 1, 0, 0, 0);
    auto m = message();
    // An unspecified type counts as Bitcoin Core. Electrum has no binary type to map to, so it
    // gets the unspecified one and is told apart by isElectrum.
    const struct {
        walletmanager::v1::WalletType type;
        orchestrator::v1::BinaryType expected;
        bool electrum;
    } types[] = {
        {walletmanager::v1::WALLET_TYPE_BITCOIN_CORE, orchestrator::v1::BINARY_TYPE_BITCOIND, false},
        {walletmanager::v1::WALLET_TYPE_UNSPECIFIED, orchestrator::v1::BINARY_TYPE_BITCOIND, false},
        {walletmanager::v1::WALLET_TYPE_ENFORCER, orchestrator::v1::BINARY_TYPE_ENFORCER, false},
        {walletmanager::v1::WALLET_TYPE_ELECTRUM, orchestrator::v1::BINARY_TYPE_UNSPECIFIED, true},
    };
    for (const auto &t : types) {
        m.set_wallet_type(t.type);
        const auto w = WalletData::fromMessage(m, now);
        EXPECT_EQ(w.walletType, t.expected);
        EXPECT_EQ(w.isElectrum, t.electrum);
        // The JSON holds the name of the binary type, except for an electrum wallet, which is
        // written as "electrum" because its binary type would say nothing.
        EXPECT_EQ(QString::fromStdString(w.toJson()["wallet_type"].get<std::string>()),
                  t.electrum ? "electrum" : QString::fromStdString(orchestrator::v1::BinaryType_Name(t.expected)));
    }

    const auto w = WalletData::fromMessage(message(), now);
    EXPECT_EQ(w.master.name, "Master");
    EXPECT_EQ(w.master.mnemonic, "abandon ability able");
    EXPECT_TRUE(w.master.seedHex.isEmpty());
    EXPECT_EQ(w.l1.name, "Bitcoin Core (Patched)");
    ASSERT_EQ(w.sidechains.size(), 1);
    EXPECT_EQ(w.sidechains[0].slot, 7);
    // The text is in UTC, and the comparison is by instant, so it holds whatever zone createdAt is
    // kept in.
    EXPECT_EQ(w.createdAt, QDateTime::fromString("2024-03-05T10:20:30.456Z", Qt::ISODateWithMs));
    EXPECT_FALSE(w.multisig.has_value());
    EXPECT_EQ(w.receiveAddressTypes, QList<walletmanager::v1::AddressType>{walletmanager::v1::ADDRESS_TYPE_TAPROOT});
    EXPECT_EQ(w.gradient, WalletGradient::fromWalletId("w1"));

    auto multisig = message();
    // Touching the submessage makes it present, which is what fills the optional; the plain sample
    // left it empty.
    multisig.mutable_multisig()->set_m(2);
    EXPECT_EQ(WalletData::fromMessage(multisig, now).multisig->m(), 2u);

    // An empty and an unreadable creation time both become the time passed in, rather than an
    // error.
    for (const char *unreadable : {"", "yesterday"}) {
        auto later = message();
        later.set_created_at(unreadable);
        EXPECT_EQ(WalletData::fromMessage(later, now).createdAt, now) << unreadable;
    }
}

TEST(WalletData, StoredGradientIsUsedOnlyWhenItNamesABackground) {
    WalletGradient stored = WalletGradient::fromWalletId("other");
    stored.backgroundSvg = "background_ocean.svg";
    stored.picturePath = "/p.png";
    // A usable stored gradient is taken whole, including the user's picture path, although it was
    // made from another id.
    EXPECT_EQ(WalletData::gradientFor("w1", stored.toJsonString()), stored);

    // The colors and the picture path are still readable here, yet a missing background name
    // discards the whole gradient. An empty name counts as missing.
    WalletGradient withoutPicture = stored;
    withoutPicture.backgroundSvg.reset();
    EXPECT_EQ(WalletData::gradientFor("w1", withoutPicture.toJsonString()), WalletGradient::fromWalletId("w1"));
    withoutPicture.backgroundSvg = "";
    EXPECT_EQ(WalletData::gradientFor("w1", withoutPicture.toJsonString()), WalletGradient::fromWalletId("w1"));
    // fromJsonString() throws on such texts, but gradientFor() must answer with the derived
    // gradient instead.
    EXPECT_EQ(WalletData::gradientFor("w1", "{\"colors\": 5}"), WalletGradient::fromWalletId("w1"));
    EXPECT_EQ(WalletData::gradientFor("w1", ""), WalletGradient::fromWalletId("w1"));
}

TEST(WalletData, JsonFormInOrder) {
    // A null time will do as the fallback because the sample's date is readable. createdAt is then
    // replaced by a local time, so the expected text does not depend on the zone.
    auto w = WalletData::fromMessage(message(), QDateTime());
    w.createdAt = localTime(2024, 3, 5, 10, 20, 30, 456);
    w.gradient = WalletGradient{};
    const json j = w.toJson();
    std::vector<std::string> keys;
    // The JSON type keeps members in the order they were added, so the collected keys show the
    // order written. The payment code and the receive address types are in the message but not in
    // this form.
    for (const auto &[k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "master", "l1", "sidechains", "id", "name", "gradient",
                                              "created_at", "wallet_type"}));
    EXPECT_EQ(j["master"].dump(),
              R"({"mnemonic":"abandon ability able","seed_hex":"","master_key":"","chain_code":"","name":"Master"})");
    // The raw string needs its own delimiter j, since the bracket and quote after Patched would
    // end a plain one.
    EXPECT_EQ(j["l1"].dump(), R"j({"mnemonic":"about above absent","name":"Bitcoin Core (Patched)"})j");
    EXPECT_EQ(j["sidechains"].dump(), R"([{"slot":7,"name":"Ridovuvi","mnemonic":"absorb abstract absurd"}])");
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["created_at"], "2024-03-05T10:20:30.456");
    EXPECT_EQ(j["wallet_type"], "BINARY_TYPE_BITCOIND");
}

TEST(WalletMetadata, JsonAndNextName) {
    WalletMetadata m{"id1", "Main", WalletGradient{}, localTime(2024, 1, 2, 3, 4, 5),
                     localTime(2024, 2, 3, 4, 5, 6, 7)};
    EXPECT_EQ(
        m.toJson().dump(),
        R"({"id":"id1","name":"Main","gradient":{"colors":[],"stops":[],"center_x":0.0,"center_y":0.0,"radius":0.0,"seed":0},)"
        R"("created_at":"2024-01-02T03:04:05.000","last_used":"2024-02-03T04:05:06.007"})");

    // The lowest free number wins. Case and surrounding space are ignored, so " Wallet1 " takes
    // wallet1, and other names such as Savings do not count. With only wallet2 in use the gap is
    // filled and wallet1 is chosen.
    EXPECT_EQ(nextWalletName({}), "wallet1");
    EXPECT_EQ(nextWalletName({" Wallet1 ", "wallet2"}), "wallet3");
    EXPECT_EQ(nextWalletName({"wallet2", "WALLET1\t", "Savings"}), "wallet3");
    EXPECT_EQ(nextWalletName({"wallet2"}), "wallet1");
}

} // namespace
