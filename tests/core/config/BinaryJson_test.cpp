/*
 * Checks how JSON entries become binary descriptors, first by calling binaryFromJson directly and
 * then through a ChainsConfigProvider that reads a chains_config.json from a temporary folder. The
 * direct cases start from one valid entry and alter a single place in it, so a failure points at
 * that place. The provider cases also check the lists built from the configuration, where a
 * missing or malformed entry gives way to the built-in default. The service locator, the
 * environment override and the sidechain flag outlive a single test, so the fixture resets them
 * before and after each one.
 */
#include "core/config/BinaryJson.h"
#include "core/config/BinaryLists.h"
#include "core/config/ChainsConfigProvider.h"
#include "core/config/KnownBinaries.h"
#include "core/utils/Environment.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "tests/core/config/BinaryDescription.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace orchestrator::v1;
using Json = nlohmann::ordered_json;

namespace {

// A complete, valid entry to start each case from.
Json validEntry() {
    // Folder maps use plain OS names as keys, while file maps use OS and architecture, such as
    // linux-x86_64. Only the alternative recipe has an extract_subfolder, and only the default
    // network is given, so the cases can add named networks themselves.
    return Json::parse(R"({
      "name": "Ridovuvi", "version": "latest", "description": "d", "repo_url": "https://example.org/r",
      "port": 6004, "chain_layer": 2,
      "directories": {"binary": {"default": {"linux": "plain_ridovuvi", "macos": "m", "windows": "w"}},
                      "flutter_frontend": {"linux": "", "macos": "", "windows": ""}},
      "download": {"binary": "ridovuvi", "base_url": "https://releases.example.org",
                   "files": {"default": {"linux-x86_64": "r.zip", "base_url": "https://x.example.org"}},
                   "variants": {"slim": {"files": {"linux-x86_64": "slim.zip"}}}},
      "alternative_download": {"binary": "ridovuvi", "files": {"default": {"linux-x86_64": "t.zip"}},
                               "extract_subfolder": {"default": {"linux": "ridovuvi", "macos": "", "windows": ""}}}
    })");
}

// Replaces the value at a JSON pointer. A member that is not there yet is created, which is how
// /directories/binary/mainnet gets into an entry that only has a default.
Json withChange(const char *pointer, const Json &value) {
    Json e = validEntry();
    e[Json::json_pointer(pointer)] = value;
    return e;
}

// Removes one member of the object at the parent pointer; an empty pointer means the whole entry.
// Erasing a name that does not exist does nothing, so a misspelt member leaves the entry valid and
// the case is reported as accepted.
Json without(const char *parent, const char *member) {
    Json e = validEntry();
    e[Json::json_pointer(parent)].erase(member);
    return e;
}

TEST(BinaryFromJson, BuildsTheClassOfTheKeyFromAValidEntry) {
    BinaryPtr b = binaryFromJson(QStringLiteral("ridovuvi"), validEntry());
    EXPECT_EQ(b->className(), QStringLiteral("Ridovuvi"));
    EXPECT_EQ(b->port(), 6004);
    EXPECT_EQ(b->repoUrl(), QStringLiteral("https://example.org/r"));
    // The entry never names signet; the value reaches it through the default network.
    EXPECT_EQ(b->metadata().download().files.value(BITCOIN_NETWORK_SIGNET).value(OS::Linux), QStringLiteral("r.zip"));
    EXPECT_EQ(b->metadata().download().variants.value(QStringLiteral("slim")).value(OS::Linux),
              QStringLiteral("slim.zip"));
    // ASSERT stops the test here if the alternative recipe is missing, where EXPECT would carry
    // on.
    ASSERT_NE(b->metadata().alternativeDownload(), nullptr);
    EXPECT_FALSE(b->metadata().inAppFolder);
}

TEST(BinaryFromJson, RefusesUnknownKeysWithTheArgumentError) {
    // Keys are matched by case, so the class name Ridovuvi is refused although ridovuvi is known.
    // The empty key is refused as well, with a message that ends after the colon and space.
    for (const char *key : {"velmoras", "Ridovuvi", ""}) {
        try {
            binaryFromJson(QString::fromLatin1(key), validEntry());
            ADD_FAILURE() << key;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(std::string(e.what()), std::string("Unknown binary key: ") + key);
        }
    }
}

// Each entry differs from the valid one in one respect and must raise FormatError. Numbers are
// judged by their JSON type as well as their value: 6004.0 is refused although it is whole. The
// large ones lie just outside what fits: 1 << 63 is one more than the largest signed 64-bit value,
// and 1 << 40 is more than a 32-bit int can hold.
TEST(BinaryFromJson, RefusesEveryMalformedMemberAsATypeError) {
    const struct {
        const char *what;
        Json entry;
    } cases[] = {
        {"entry not an object", Json::array()},
        {"name missing", without("", "name")},
        {"version missing", without("", "version")},
        {"description missing", without("", "description")},
        {"repo_url missing", without("", "repo_url")},
        {"port missing", without("", "port")},
        {"chain_layer missing", without("", "chain_layer")},
        {"directories missing", without("", "directories")},
        {"download missing", without("", "download")},
        {"name a number", withChange("/name", 5)},
        {"name null", withChange("/name", nullptr)},
        {"port with a fraction", withChange("/port", 6004.5)},
        {"port written as a float", withChange("/port", 6004.0)},
        {"port as text", withChange("/port", "6004")},
        {"port beyond 64 bits", withChange("/port", std::uint64_t(1) << 63)},
        {"chain_layer as a float", withChange("/chain_layer", 2.0)},
        {"chain_layer beyond int", withChange("/chain_layer", std::int64_t(1) << 40)},
        {"flutter_frontend missing", without("/directories", "flutter_frontend")},
        {"directories.binary missing", without("/directories", "binary")},
        {"network value not an object", withChange("/directories/binary/mainnet", "plain")},
        {"os member not a string", withChange("/directories/binary/default/linux", 5)},
        {"download.binary missing", without("/download", "binary")},
        {"download.binary a number", withChange("/download/binary", 1)},
        {"files not an object", withChange("/download/files", Json::array())},
        {"files network value not an object", withChange("/download/files/default", Json::array())},
        {"download base_url not text", withChange("/download/base_url", 5)},
        {"files base_url not text", withChange("/download/files/default/base_url", true)},
        {"variant not an object", withChange("/download/variants/slim", "x")},
        {"alternative_download not an object", withChange("/alternative_download", 5)},
        {"extract_subfolder value not an object", withChange("/alternative_download/extract_subfolder/default", "x")},
        // Names taken from the file must stay inside their folders.
        {"executable name with a folder", withChange("/download/binary", "../../usr/bin/env")},
        {"executable name ..", withChange("/alternative_download/binary", "..")},
        {"subfolder climbing out", withChange("/alternative_download/extract_subfolder/default/linux", "a/../../x")},
        {"absolute subfolder", withChange("/alternative_download/extract_subfolder/default/linux", "/usr/bin")},
        {"data folder climbing out", withChange("/directories/binary/default/linux", "../../etc")},
    };
    // The empty FormatError handler is the passing path. ADD_FAILURE does not leave the loop, so
    // one run reports all the cases that go wrong, by their description.
    for (const auto &c : cases) {
        try {
            binaryFromJson(QStringLiteral("ridovuvi"), c.entry);
            ADD_FAILURE() << "accepted: " << c.what;
        } catch (const FormatError &) {
        } catch (const std::exception &e) {
            ADD_FAILURE() << c.what << ": wrong kind of error: " << e.what();
        }
    }
}

TEST(BinaryFromJson, NullAlternativeDownloadMeansNoTestBuild) {
    SCOPED_TRACE("alternative_download: null");
    BinaryPtr b = binaryFromJson(QStringLiteral("ridovuvi"), withChange("/alternative_download", nullptr));
    // An explicit null counts as no alternative recipe, while another non-object such as 5 is a
    // FormatError in the table above.
    EXPECT_EQ(b->metadata().alternativeDownload(), nullptr);
    // With the flag off, test builds are the ones looked for first, so binary() has to cope with
    // there being none.
    setSidechainApp(false);
    EXPECT_EQ(b->binary(), QStringLiteral("ridovuvi"));
}

TEST(BinaryFromJson, NetworkObjectsApplyDefaultThenNamedNetworks) {
    // Swaps in a whole files object and returns the resulting table by value, because the
    // descriptor it is read from is gone once the lambda returns.
    auto filesOf = [](const Json &files) {
        Json e = validEntry();
        e["download"]["files"] = files;
        return binaryFromJson(QStringLiteral("ridovuvi"), e)->metadata().download().files;
    };

    // Without a default, only the named network gets an entry; the others are not filled in.
    NetworkTable onlyMainnet = filesOf(Json::parse(R"({"mainnet": {"linux-x86_64": "m.zip"}})"));
    EXPECT_EQ(onlyMainnet.size(), 1);
    EXPECT_EQ(onlyMainnet.value(BITCOIN_NETWORK_MAINNET).value(OS::Linux), QStringLiteral("m.zip"));

    // The default comes last in the document, yet mainnet keeps m.zip, so the order of members
    // does not decide. A named network replaces the whole OS map instead of merging with it:
    // mainnet has no macOS file although the default does. The default fills all seven networks,
    // the unspecified one included.
    NetworkTable both = filesOf(Json::parse(
        R"({"mainnet": {"linux-x86_64": "m.zip"}, "default": {"linux-x86_64": "d.zip", "macos-x86_64": "d.dmg"}})"));
    EXPECT_EQ(both.size(), 7);
    EXPECT_EQ(both.value(BITCOIN_NETWORK_MAINNET).value(OS::Linux), QStringLiteral("m.zip"));
    EXPECT_FALSE(both.value(BITCOIN_NETWORK_MAINNET).contains(OS::MacOS));
    EXPECT_EQ(both.value(BITCOIN_NETWORK_YSSEL).value(OS::Linux), QStringLiteral("d.zip"));
    EXPECT_EQ(both.value(BITCOIN_NETWORK_UNSPECIFIED).value(OS::MacOS), QStringLiteral("d.dmg"));

    // Only the running architecture is read for linux; odd members are skipped quietly.
    NetworkTable arm = filesOf(Json::parse(
        R"({"default": {"linux-arm64": "a.zip", "windows-x86_64": "", "macos-x86_64": 5, "ios-x86_64": "i.ipa"}})"));
    // These expectations assume an x86_64 machine, where linux-arm64 is not the running
    // architecture. An empty file name and the number 5 are dropped here without an error, whereas
    // a number in a folder map is a FormatError.
    EXPECT_FALSE(arm.value(BITCOIN_NETWORK_SIGNET).contains(OS::Linux));
    EXPECT_FALSE(arm.value(BITCOIN_NETWORK_SIGNET).contains(OS::Windows));
    EXPECT_FALSE(arm.value(BITCOIN_NETWORK_SIGNET).contains(OS::MacOS));
    EXPECT_EQ(arm.value(BITCOIN_NETWORK_SIGNET).value(OS::IOS), QStringLiteral("i.ipa"));

    // A network name that is not known is stored under the unspecified network instead of being
    // refused.
    NetworkTable odd = filesOf(Json::parse(R"({"foo": {"linux-x86_64": "f.zip"}})"));
    EXPECT_EQ(odd.value(BITCOIN_NETWORK_UNSPECIFIED).value(OS::Linux), QStringLiteral("f.zip"));

    // A null files member gives an empty table; an array in the same place is a FormatError.
    EXPECT_TRUE(filesOf(nullptr).isEmpty());
}

// The slot and the boot arguments belong to the class, so members of those names in the entry have
// no effect: the slot stays 4, not 7.
TEST(BinaryFromJson, EntryCannotChangeSlotOrBootArguments) {
    Json e = validEntry();
    e["slot"] = 7;
    e["extra_boot_args"] = Json::array({"--x"});
    BinaryPtr b = binaryFromJson(QStringLiteral("ridovuvi"), e);
    EXPECT_EQ(std::dynamic_pointer_cast<Sidechain>(b)->slot(), 4);
    EXPECT_TRUE(b->extraBootArgs().isEmpty());
}

TEST(BinaryTypeToJsonKey, NamesEveryClassAndRefusesTheRest) {
    EXPECT_EQ(binaryTypeToJsonKey(BINARY_TYPE_BITCOIND), QStringLiteral("bitcoincore"));
    EXPECT_EQ(binaryTypeToJsonKey(BINARY_TYPE_ULVEE), QStringLiteral("ulvee"));
    // A type without a descriptor key throws StateError instead of returning an empty key.
    EXPECT_THROW(binaryTypeToJsonKey(BINARY_TYPE_SOLANA), StateError);
    // The key of a default sidechain is its registry key.
    for (BinaryType t :
         {BINARY_TYPE_KALVO, BINARY_TYPE_CALBRYS, BINARY_TYPE_RIDOVUVI, BINARY_TYPE_HESTRIN, BINARY_TYPE_ZERITH,
          BINARY_TYPE_TRAVISO, BINARY_TYPE_PELLIX, BINARY_TYPE_JANTRO, BINARY_TYPE_ULVEE}) {
        // Ties the two spellings together: if a class changed its registry key alone, entries
        // would no longer be found under the name the rest of the program uses.
        EXPECT_EQ(binaryTypeToJsonKey(t), std::dynamic_pointer_cast<Sidechain>(defaultBinaryFor(t))->registryKey());
    }
}

// ---- Reading entries through the provider ----

class ConfiguredBinaries : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        Environment::overrideInTest(true);
        setSidechainApp(false);
    }
    void TearDown() override {
        locator().reset();
        Environment::overrideInTest(std::nullopt);
        setSidechainApp(false);
    }

    // Writes the document, then creates a provider on its folder and registers it, because
    // sidechainBinaries() and coreBinaries() take no provider as an argument. The file must be
    // closed before the provider reads it, or part of the text could still be in the buffer. The
    // assets folder does not exist, so no packaged seed can stand in for the document. A second
    // call within one test needs locator().reset() first.
    std::shared_ptr<ChainsConfigProvider> providerWith(const Json &document) {
        QFile f(dir_.filePath(QStringLiteral("chains_config.json")));
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions that return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(document.dump()));
        f.close();
        auto p = awaitTask(
            ChainsConfigProvider::create(dir_.path(), true, ChainsConfigAssets(dir_.filePath("none")), log_.logger()));
        locator().registerSingleton<ChainsConfigProvider>(p);
        return p;
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder and an empty log.
    QTemporaryDir dir_;
    CapturedLog log_;
};

// Of the five entries, ridovuvi is external, calbrys lacks a member and velmoras is unknown, which
// leaves zerith and kalvo. The ordered JSON type keeps them as inserted, and zerith before kalvo
// is neither alphabetical nor the order of the default list, so a sorted result would fail.
TEST_F(ConfiguredBinaries, ListSkipsExternalAndMalformedEntriesAndKeepsDocumentOrder) {
    Json doc = Json::parse(R"({"version": 1, "binaries": {}})");
    Json zerith = validEntry();
    zerith["name"] = "Zerith";
    doc["binaries"]["zerith"] = zerith;
    doc["binaries"]["ridovuvi"] = validEntry();
    doc["binaries"]["ridovuvi"]["external"] = true;
    doc["binaries"]["calbrys"] = without("/directories", "flutter_frontend");
    doc["binaries"]["velmoras"] = validEntry();
    doc["binaries"]["kalvo"] = validEntry();
    doc["binaries"]["kalvo"]["external"] = "true"; // only the literal true counts
    auto p = providerWith(doc);

    const QList<BinaryPtr> list = p->buildBinaries();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->className(), QStringLiteral("Zerith"));
    EXPECT_EQ(list[1]->className(), QStringLiteral("Kalvo"));
    EXPECT_TRUE(log_.has(Logger::Level::Error, QStringLiteral("Failed to parse binary \"calbrys\" from config: ")));
    EXPECT_TRUE(
        log_.has(Logger::Level::Error,
                 QStringLiteral("Failed to parse binary \"velmoras\" from config: Unknown binary key: velmoras")));

    // External entries still resolve; malformed ones fall back to the default.
    EXPECT_EQ(p->buildBinaryByType(BINARY_TYPE_RIDOVUVI)->description(), QStringLiteral("d"));
    // The provider answers null for the malformed entry, and it is sidechainBinaries() that puts
    // the default Calbrys in its place. Index 3 is Calbrys and index 4 Ridovuvi in the fixed order
    // of that list.
    EXPECT_EQ(p->buildBinaryByType(BINARY_TYPE_CALBRYS), nullptr);
    const QList<BinaryPtr> chains = sidechainBinaries();
    EXPECT_EQ(chains[3]->className(), QStringLiteral("Calbrys"));
    EXPECT_TRUE(*chains[3] == Calbrys());
    // The description d comes from the entry, which shows that an external binary is still taken
    // from the configuration here.
    EXPECT_EQ(chains[4]->description(), QStringLiteral("d"));
}

TEST_F(ConfiguredBinaries, WithoutEntriesEveryListIsTheDefaults) {
    // A document with no binaries member is valid and gives an empty list, not an error.
    auto p = providerWith(Json::parse(R"({"version": 1})"));
    EXPECT_TRUE(p->buildBinaries().isEmpty());
    const QList<BinaryPtr> chains = sidechainBinaries();
    const char *order[] = {"Kalvo", "Hestrin", "Zerith", "Calbrys", "Ridovuvi", "Traviso", "Pellix", "Ulvee", "Jantro"};
    ASSERT_EQ(chains.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(chains[i]->className(), QString::fromLatin1(order[i]));
        EXPECT_TRUE(*chains[i] == *defaultBinaryFor(chains[i]->type()));
    }
    const QList<BinaryPtr> core = coreBinaries();
    ASSERT_EQ(core.size(), 4);
    EXPECT_EQ(core[2]->className(), QStringLiteral("Dorvane"));
    EXPECT_EQ(core[3]->className(), QStringLiteral("Craveld"));
}

TEST_F(ConfiguredBinaries, NonObjectBinariesOrEntriesReachTheCaller) {
    auto p = providerWith(Json::parse(R"({"binaries": {"ridovuvi": [1], "kalvo": null}})"));
    // An entry of the wrong type throws, while a null entry counts as absent.
    EXPECT_THROW(p->getConfig(QStringLiteral("ridovuvi")), FormatError);
    EXPECT_FALSE(p->getConfig(QStringLiteral("kalvo")).has_value());
    // One entry that is not an object stops the whole list, unlike an object with a bad member,
    // which is logged and skipped.
    EXPECT_THROW(p->buildBinaries(), FormatError);

    locator().reset();
    auto q = providerWith(Json::parse(R"({"binaries": "none"})"));
    EXPECT_THROW(q->buildBinary(QStringLiteral("ridovuvi")), FormatError);
}

TEST_F(ConfiguredBinaries, PackagedSeedDescribesTheDefaults) {
    // Does not use providerWith, which would write a file: here the folder has to start empty so
    // that the packaged seed is copied into it.
    auto p = awaitTask(ChainsConfigProvider::create(dir_.path(), true, ChainsConfigAssets(), log_.logger()));
    const QList<BinaryPtr> configured = p->buildBinaries();
    EXPECT_FALSE(log_.has(Logger::Level::Warning, QStringLiteral("Failed to copy seed config")));
    EXPECT_FALSE(log_.has(Logger::Level::Error, QStringLiteral("Failed to parse binary")))
        << log_.lines().join('\n').toStdString();
    ASSERT_EQ(configured.size(), 15);
    for (const BinaryPtr &b : configured) {
        BinaryPtr d = defaultBinaryFor(b->type());
        // The seed carries no path, times or in-app state, so the default is stripped of these
        // before the comparison.
        BinaryPtr expected = d->copyWith(d->metadata().copyWith(std::nullopt, std::nullopt, std::nullopt, false));
        // Comparing as std::string makes GoogleTest print a line-by-line difference of the two
        // descriptions.
        EXPECT_EQ(describeBinary(*b, true).toStdString(), describeBinary(*expected, true).toStdString());
    }
}

} // namespace
