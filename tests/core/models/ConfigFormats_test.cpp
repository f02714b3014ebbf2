/*
 * Checks how three config classes read key=value text, hold the settings and write them back. Text
 * goes in through the static parse(), edits through setSetting() and removeSetting(), and
 * serialize() gives the file text again, while toCliArgs() turns enforcer and sidechain settings
 * into arguments. Fixture pairs pin the exact output; the other tests pin lookups, equality and
 * the refusal of settings that would change the meaning of the written file.
 */
#include "core/models/BitcoinConfig.h"
#include "core/models/EnforcerConfig.h"
#include "core/models/GenericAppConfig.h"
#include "core/utils/Errors.h"

#include "tests/support/ProjectPaths.h"
#include "tests/support/QtPrinters.h"
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// ADD_FAILURE marks the test as failed but goes on, so a missing file gives empty text and the
// comparisons after it may fail too.
QString fixture(const QString &path) {
    QFile f(sourcePath(QStringLiteral("tests/core/models/fixtures/")) + path);
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// A row names a .conf input and its .golden output by their shared base path. roundTrip hides
// which config class is used, so one table covers all three.
struct GoldenCase {
    const char *dir;
    const char *name;
    // parse, then serialize
    std::function<QString(const QString &)> roundTrip;
};

template <class Config>
QString parseAndSerialize(const QString &text) {
    return Config::parse(text).serialize();
}

TEST(ConfigFormats, FixturesSerializeToTheirGoldenTextAndAreStableAfterwards) {
    const GoldenCase cases[] = {
        {"bitcoin_conf", "full", parseAndSerialize<BitcoinConfig>},
        {"bitcoin_conf", "empty", parseAndSerialize<BitcoinConfig>},
        {"bitcoin_conf", "sections_only", parseAndSerialize<BitcoinConfig>},
        {"enforcer_conf", "full", parseAndSerialize<EnforcerConfig>},
        {"enforcer_conf", "empty", parseAndSerialize<EnforcerConfig>},
        {"sidechain_conf", "full", parseAndSerialize<GenericAppConfig>},
    };
    for (const auto &c : cases) {
        const QString base = QString::fromLatin1(c.dir) + QLatin1Char('/') + QString::fromLatin1(c.name);
        SCOPED_TRACE(base.toStdString());
        const QString golden = fixture(base + ".golden");
        const QString written = c.roundTrip(fixture(base + ".conf"));
        EXPECT_EQ(written.toStdString(), golden.toStdString());
        // Writing what was just written must change nothing, or a config would drift with each
        // save.
        EXPECT_EQ(c.roundTrip(written).toStdString(), written.toStdString());
    }
}

TEST(BitcoinConfig, ParsedFixtureHoldsValuesWhereTheFileMeantThem) {
    const auto config = BitcoinConfig::parse(fixture("bitcoin_conf/full.conf"));
    EXPECT_EQ(config.version(), 12);
    // The line splits at its first =, so later ones stay in the value.
    EXPECT_EQ(config.globalSettings().value("rpcpassword"), "pa=ss==word");
    // Keys come back in the order of the file, not sorted.
    EXPECT_EQ(config.globalSettings().keys(), (QStringList{"server", "rpcuser", "rpcpassword", "txindex", "orphan"}));
    // A network's section wins over the global value: main has 0, while signet and the unknown
    // section fall back to the global 1.
    EXPECT_EQ(config.getEffectiveSetting("server", QString("main")), "0");
    EXPECT_EQ(config.getEffectiveSetting("server", QString("signet")), "1");
    EXPECT_EQ(config.getEffectiveSetting("server", QString("nosuch")), "1");
    EXPECT_EQ(config.getEffectiveSetting("server"), "1");
    EXPECT_EQ(config.getEffectiveSetting("signetblocktime"), std::nullopt);
    EXPECT_EQ(config.getEffectiveSetting("", QString("regtest")), "emptykey");
    // An empty section is still there: section() points to an empty set of settings and not to
    // null, which stands for a name it does not hold. Names are case-sensitive.
    ASSERT_NE(config.section("test"), nullptr);
    EXPECT_TRUE(config.section("test")->isEmpty());
    EXPECT_EQ(config.section("Main"), nullptr);
}

TEST(BitcoinConfig, LineRules) {
    // A version that is negative, too large for 64 bits or written as 0x10 is passed over, so an
    // earlier one or 0 stays, while +3 counts as 3.
    const struct {
        const char *what;
        QString text;
        std::function<void(const BitcoinConfig &)> check;
    } cases[] = {
        {"carriage returns are trimmed", "a=1\r\n[regtest]\r\nb=2\r\n",
         [](const BitcoinConfig &c) {
             EXPECT_EQ(c.globalSettings().value("a"), "1");
             EXPECT_EQ(c.section("regtest")->value("b"), "2");
         }},
        {"unknown header at the top keeps entries global", "[foo]\nx=1\n",
         [](const BitcoinConfig &c) { EXPECT_EQ(c.globalSettings().value("x"), "1"); }},
        {"same key before and after a header", "dbcache=100\n[main]\ndbcache=200\n",
         [](const BitcoinConfig &c) {
             EXPECT_EQ(c.globalSettings().value("dbcache"), "100");
             EXPECT_EQ(c.section("main")->value("dbcache"), "200");
             EXPECT_TRUE(c.serialize().contains(
                 "# [common settings]\ndbcache=100\n\n# Options for mainnet only\n[main]\ndbcache=200\n"));
         }},
        {"negative version keeps the earlier one",
         "# dorvane-bitcoin-conf-version=4\n# dorvane-bitcoin-conf-version=-1\n",
         [](const BitcoinConfig &c) { EXPECT_EQ(c.version(), 4); }},
        {"version beyond 64 bits is ignored", "# dorvane-bitcoin-conf-version=99999999999999999999\n",
         [](const BitcoinConfig &c) { EXPECT_EQ(c.version(), 0); }},
        {"version with a base prefix is not a number", "# dorvane-bitcoin-conf-version=0x10\n",
         [](const BitcoinConfig &c) { EXPECT_EQ(c.version(), 0); }},
        {"version with an explicit plus", "# dorvane-bitcoin-conf-version=+3\n",
         [](const BitcoinConfig &c) { EXPECT_EQ(c.version(), 3); }},
        {"no text at all", "", [](const BitcoinConfig &c) { EXPECT_EQ(c, BitcoinConfig()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.check(BitcoinConfig::parse(c.text));
    }
}

TEST(BitcoinConfig, EditingCopyingAndEquality) {
    BitcoinConfig config = BitcoinConfig::parse("a=1\nb=2\n[signet]\nc=3\n");
    BitcoinConfig copy = BitcoinConfig::fromConfig(config);
    EXPECT_EQ(copy, config);

    copy.setSetting("c", "4", QString("signet"));
    copy.setSetting("d", "5", QString("nosuch")); // not a section: global
    EXPECT_NE(copy, config);
    // An edit of the copy's section does not reach the original.
    EXPECT_EQ(config.section("signet")->value("c"), "3");
    EXPECT_EQ(copy.globalSettings().value("d"), "5");

    copy.setSetting("a", "9");
    // Setting a key that exists changes its value in place, so a stays ahead of b.
    EXPECT_EQ(copy.globalSettings().keys(), (QStringList{"a", "b", "d"}));
    copy.removeSetting("a");
    copy.removeSetting("c", QString("signet"));
    // As with setting, a name that is no section means the global settings, so d is removed there.
    copy.removeSetting("d", QString("nosuch"));
    EXPECT_EQ(copy.globalSettings().keys(), (QStringList{"b"}));
    EXPECT_EQ(copy.getEffectiveSetting("b"), "2");
    // Taking out the last key leaves the section itself in place.
    EXPECT_TRUE(copy.section("signet")->isEmpty());

    // Order does not matter, values and version do.
    EXPECT_EQ(BitcoinConfig::parse("x=1\ny=2\n"), BitcoinConfig::parse("y=2\nx=1\n"));
    EXPECT_NE(BitcoinConfig::parse("x=1\n"), BitcoinConfig::parse("[main]\nx=1\n"));
    EXPECT_NE(BitcoinConfig::parse("x=1\n"), BitcoinConfig::parse("# dorvane-bitcoin-conf-version=1\nx=1\n"));
}

TEST(ConfigFormats, AValueWithALineBreakIsRefusedNamingTheKey) {
    // "rpcallowip" smuggled in through another option's value must not reach the file.
    const QString injected = QStringLiteral("x\nrpcallowip=0.0.0.0/0");
    const struct {
        const char *what;
        // Builds and serializes when called, so that the throw happens inside the try below.
        std::function<QString()> write;
        const char *named;
    } cases[] = {
        {"bitcoin.conf global",
         [&] {
             BitcoinConfig c;
             c.setSetting("rpcpassword", injected);
             return c.serialize();
         },
         "\"rpcpassword\""},
        {"bitcoin.conf section",
         [&] {
             BitcoinConfig c;
             // A lone carriage return counts as a line break too.
             c.setSetting("datadir", "/a\r/b", QString("signet"));
             return c.serialize();
         },
         "\"datadir\""},
        {"bitcoin.conf key",
         [&] {
             BitcoinConfig c;
             // The message shows this key with its line break escaped, so it stays on one line.
             c.setSetting("a\nb", "1");
             return c.serialize();
         },
         "\"a\\nb\""},
        {"bitcoin.conf key with =",
         [&] {
             BitcoinConfig c;
             // Written out this would be rpcuser=root#=1, which reads back as rpcuser with the
             // value root#=1.
             c.setSetting("rpcuser=root#", "1");
             return c.serialize();
         },
         "\"rpcuser=root#\""},
        {"enforcer",
         [&] {
             EnforcerConfig c;
             c.setSetting("node-rpc-pass", injected);
             return c.serialize();
         },
         "\"node-rpc-pass\""},
        {"sidechain",
         [&] {
             GenericAppConfig c;
             c.setSetting("datadir", injected);
             return c.serialize();
         },
         "\"datadir\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.write();
            ADD_FAILURE() << "written";
        } catch (const FormatError &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.named))) << e.what();
            // The refused value can be a password, as for rpcpassword above, so the message names
            // just the key.
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("0.0.0.0")) << "the value must not be echoed";
        }
    }
}

TEST(EnforcerConfig, ParseRulesAndCommandLine) {
    const auto config = EnforcerConfig::parse(fixture("enforcer_conf/full.conf"));
    EXPECT_EQ(config.version(), 5);
    EXPECT_EQ(config.getSetting("log-level"), "DEBUG");
    EXPECT_EQ(config.getSetting(""), std::nullopt);
    EXPECT_EQ(config.getSetting("novalue"), std::nullopt);
    // A setting becomes --key=value, and since the line splits at its first =, the URL keeps its
    // own = signs.
    EXPECT_EQ(config.toCliArgs(), (QStringList{"--log-level=DEBUG", "--node-rpc-addr=127.0.0.1:38332",
                                               "--wallet-esplora-url=http://localhost:3003/api?x=1&y=2"}));

    EnforcerConfig edited = EnforcerConfig::fromConfig(config);
    edited.setSetting("enable-mempool", "true");
    edited.setSetting("flag", "TRUE");
    edited.setSetting("blank", "");
    edited.removeSetting("node-rpc-addr");
    // A value of exactly "true" becomes a bare flag, "TRUE" is passed on as a value, and an empty
    // value gives no argument.
    EXPECT_EQ(edited.toCliArgs(),
              (QStringList{"--enable-mempool", "--log-level=DEBUG",
                           "--wallet-esplora-url=http://localhost:3003/api?x=1&y=2", "--flag=TRUE"}));
    EXPECT_NE(edited, config);
    // Reading back what was written must give an equal config, edits included.
    EXPECT_EQ(EnforcerConfig::parse(edited.serialize()), edited);
    // Order is left out of the comparison, the version is not; the last line needs no line break.
    EXPECT_EQ(EnforcerConfig::parse("a=1\nb=2"), EnforcerConfig::parse("b=2\na=1"));
    EXPECT_NE(EnforcerConfig::parse("a=1"), EnforcerConfig::parse("# dorvane-enforcer-conf-version=2\na=1"));
    EXPECT_TRUE(EnforcerConfig().toCliArgs().isEmpty());
}

TEST(GenericAppConfig, VersionLikeCommentIsACommentAndConfigVersionIsNoArgument) {
    const auto config = GenericAppConfig::parse(fixture("sidechain_conf/full.conf"));
    EXPECT_TRUE(config.hasSetting("log-level-file"));
    EXPECT_FALSE(config.hasSetting("x"));
    // config-version is stored like other settings but toCliArgs() leaves it out, so it is
    // readable here and absent from the arguments below.
    EXPECT_EQ(config.getSetting("config-version"), "2");
    // FALSE in capitals is passed on as a value.
    EXPECT_EQ(config.toCliArgs(), (QStringList{"--datadir=/home/u/.ridovuvi", "--log-level-file=debug", "--headless",
                                               "--mainchain-grpc-port=50051", "--verbose=FALSE"}));
    EXPECT_EQ(GenericAppConfig::parse(config.serialize()), config);
    EXPECT_EQ(GenericAppConfig::fromConfig(config), config);
    EXPECT_NE(GenericAppConfig::parse("a=1"), GenericAppConfig::parse("a=2"));
}

} // namespace
