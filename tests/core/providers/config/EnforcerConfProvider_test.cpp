/*
 * Checks how the enforcer configuration provider keeps its settings, turns them into command line
 * flags and compares its node access data with the Bitcoin configuration. The unit tests feed it
 * frames directly and put a fake Bitcoin configuration into the locator, whose network, port and
 * text they change between checks. The expected settings are worked out anew at each call, so such
 * a change shows at once. The last test goes through the daemon for writing, loading and syncing,
 * and looks for passwords in the log.
 */
#include "core/providers/config/EnforcerConfProvider.h"

#include "core/auth/CoreConnectionSettings.h"
#include "core/interfaces/YsselEndpoints.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/QtPrinters.h"

#include <QSignalSpy>

using namespace orchestrator::v1;

namespace {

// The path can be set apart from the content, so that a test can change the message and leave the
// text empty.
EnforcerConfProvider::Frame enforcerFrame(const char *content, const char *path = "/e.conf") {
    EnforcerConfProvider::Frame f;
    f.mutable_config()->set_config_content(content);
    f.mutable_config()->set_config_path(path);
    return f;
}

QStringList entries(const SettingsMap &map) {
    QStringList out;
    for (const auto &[key, value] : map.entries()) out.append(key + "=" + value);
    return out;
}

// An empty locator means no Bitcoin configuration is found until a test registers one.
class EnforcerConfUnitTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }
};

TEST_F(EnforcerConfUnitTest, AnswersApplyWholeAndAnEmptyTextKeepsTheSettings) {
    EnforcerConfProvider p;
    QSignalSpy changed(&p, &ChangeNotifier::changed);
    EXPECT_TRUE(p.getCliArgs().isEmpty());
    EXPECT_EQ(p.getDefaultConfig(), "");
    p.applyWatchFrame(enforcerFrame("node-rpc-user=alice\n"));
    // The same frame a second time: nothing changes, so the count stays at 1.
    p.applyWatchFrame(enforcerFrame("node-rpc-user=alice\n"));
    EXPECT_EQ(changed.count(), 1);
    EnforcerConfProvider::Frame heartbeat;
    heartbeat.set_heartbeat(true);
    p.applyWatchFrame(heartbeat);
    EXPECT_EQ(changed.count(), 1);
    // The new path alone is enough for a notification, while the empty text leaves alice in the
    // settings.
    p.applyWatchFrame(enforcerFrame("", "/moved.conf"));
    EXPECT_EQ(changed.count(), 2) << "the message changed";
    EXPECT_EQ(p.getSetting("node-rpc-user"), QString("alice"));
    EXPECT_EQ(p.getDefaultConfig(), p.currentConfig()->serialize());
}

TEST_F(EnforcerConfUnitTest, FlagsFollowTheValues) {
    EnforcerConfProvider p;
    // The value "true" gives a bare flag; "false" and an empty value give none. The comparison is
    // exact, so "True" is treated as ordinary text and comes out as --strict=True. The flags keep
    // the order of the lines.
    p.applyWatchFrame(enforcerFrame("enable-mempool=true\nwallet-sync=false\nempty=\nstrict=True\nlog-level=info\n"));
    EXPECT_EQ(p.getCliArgs(), (QStringList{"--enable-mempool", "--strict=True", "--log-level=info"}));
}

TEST_F(EnforcerConfUnitTest, ExpectedNodeSettingsComeFromTheActiveSectionOfBitcoinConf) {
    EnforcerConfProvider p;
    // Asked for instead of written out, so the test follows the fallback password wherever it is
    // defined.
    const QString fallbackPassword = CoreConnectionSettings::fallbackCredentials().password;
    EXPECT_EQ(entries(p.getExpectedNodeRpcSettings()),
              (QStringList{"node-rpc-user=user", "node-rpc-pass=" + fallbackPassword, "node-rpc-addr=127.0.0.1:38332",
                           "node-zmq-addr-sequence=tcp://127.0.0.1:29000"}))
        << "no Bitcoin configuration at all";

    auto bitcoin = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_YSSEL);
    // The port comes from the provider and not from bitcoin.conf, so it already appears in the
    // address below while no text has been parsed.
    bitcoin->port = 8332;
    EXPECT_EQ(entries(p.getExpectedNodeRpcSettings()),
              (QStringList{"node-rpc-user=user", "node-rpc-pass=" + fallbackPassword, "node-rpc-addr=127.0.0.1:8332",
                           "node-zmq-addr-sequence=tcp://127.0.0.1:29000"}))
        << "no bitcoin.conf parsed yet";
    // The active section goes before the lines at the top: under [main] the user is yssel, not
    // everyone. The [signet] section sets no password, which the next network makes use of.
    bitcoin->setConfText("rpcuser=everyone\nrpcpassword=global\n[main]\nrpcuser=yssel\nrpcpassword=ysselpw\n"
                         "zmqpubsequence=tcp://127.0.0.1:29900\n[signet]\nrpcuser=sig\n");
    EXPECT_EQ(entries(p.getExpectedNodeRpcSettings()),
              (QStringList{"node-rpc-user=yssel", "node-rpc-pass=ysselpw", "node-rpc-addr=127.0.0.1:8332",
                           "node-zmq-addr-sequence=tcp://127.0.0.1:29900"}))
        << "Yssel reads the main section";
    // On signet the user comes from [signet], while the password, missing there, falls back to the
    // "global" at the top of the text.
    bitcoin->net = BITCOIN_NETWORK_SIGNET;
    EXPECT_EQ(p.getExpectedNodeRpcSettings().value("node-rpc-user"), QString("sig"));
    EXPECT_EQ(p.getExpectedNodeRpcSettings().value("node-rpc-pass"), QString("global"));

    EXPECT_FALSE(p.nodeRpcDiffers()) << "no enforcer settings read yet";
    // User, password and address match what signet expects, with port 8332 still set on the fake.
    // The frame has no ZMQ line, and that makes no difference.
    p.applyWatchFrame(enforcerFrame("node-rpc-user=sig\nnode-rpc-pass=global\nnode-rpc-addr=127.0.0.1:8332\n"));
    EXPECT_FALSE(p.nodeRpcDiffers()) << "the ZMQ address is not compared";
    p.applyWatchFrame(enforcerFrame("node-rpc-user=sig\nnode-rpc-pass=global\n"));
    EXPECT_TRUE(p.nodeRpcDiffers()) << "a missing address is empty";
}

TEST_F(EnforcerConfUnitTest, EsploraDefaultsPerNetwork) {
    EXPECT_EQ(EnforcerConfProvider::getEsploraUrlForNetwork(BITCOIN_NETWORK_REGTEST), QString("http://localhost:3003"));
    EXPECT_EQ(EnforcerConfProvider::getEsploraUrlForNetwork(BITCOIN_NETWORK_YSSEL), ysselEsploraUrl());
    // A network without a URL becomes an empty text here and fails the check, instead of ending
    // the test with an exception.
    for (BitcoinNetwork n : {BITCOIN_NETWORK_SIGNET, BITCOIN_NETWORK_MAINNET})
        EXPECT_TRUE(EnforcerConfProvider::getEsploraUrlForNetwork(n).value_or("").startsWith("https://")) << int(n);
    EXPECT_NE(EnforcerConfProvider::getEsploraUrlForNetwork(BITCOIN_NETWORK_SIGNET),
              EnforcerConfProvider::getEsploraUrlForNetwork(BITCOIN_NETWORK_MAINNET));
    // No value at all, not an empty text: callers have to test the result before using it.
    EXPECT_FALSE(EnforcerConfProvider::getEsploraUrlForNetwork(BITCOIN_NETWORK_TESTNET));
    EXPECT_FALSE(EnforcerConfProvider::getEsploraUrlForNetwork(BITCOIN_NETWORK_UNKNOWN));
}

class EnforcerConfProviderTest : public ConfigStandinTest {};

TEST_F(EnforcerConfProviderTest, WritesAndSyncsGoThroughTheDaemonAndFailuresKeepPasswordsOutOfTheLog) {
    auto p = awaitTask(EnforcerConfProvider::create(endpoint()));
    EXPECT_TRUE(p->hasConfig());
    EXPECT_EQ(p->getSetting("node-rpc-user"), QString("user"));
    EnforcerConfProvider::registerInLocator(p);
    // Code that just needs the flags finds the same provider under this interface.
    EXPECT_EQ(locator().get<EnforcerConfSource>()->getCliArgs(), p->getCliArgs());

    const QString password = QStringLiteral("Kd2-unforgettable-enforcer");
    // The flags checked next come from the new text, so the write has to update the provider's own
    // settings before it finishes.
    awaitTask(p->writeConfig("node-rpc-pass=" + password + "\nenable-mempool=true\n"));
    EXPECT_EQ(p->getCliArgs(), (QStringList{"--node-rpc-pass=" + password, "--enable-mempool"}));

    // Changes the text on the daemon's side alone. With no watch in test mode the provider learns
    // of it through the load that follows.
    configs("enforcer", {{"text", "node-rpc-user=other\n"}});
    awaitTask(p->loadFromBackend());
    EXPECT_EQ(p->getSetting("node-rpc-user"), QString("other"));

    awaitTask(p->syncNodeRpcFromBitcoinConf());
    EXPECT_EQ(callCount("SyncNodeRpcFromBitcoinConf"), 1);
    daemon->post("/faults", {{"method", "SyncNodeRpcFromBitcoinConf"},
                             {"error", {{"code", "internal"}, {"message", "no bitcoin.conf"}}}});
    // The failed sync ends normally and leaves a log line, unlike a failed write, which throws.
    awaitTask(p->syncNodeRpcFromBitcoinConf());
    EXPECT_TRUE(log.contains("EnforcerConfProvider: failed to sync: [internal] no bitcoin.conf"));

    // The load above replaced the settings with a text without a password. Writing the first one
    // again makes it the held password when the next write fails, so the error can quote an old
    // and a new one.
    awaitTask(p->writeConfig("node-rpc-pass=" + password + "\n"));
    const QString second = QStringLiteral("Jm8-second-enforcer-secret");
    daemon->post("/faults",
                 {{"method", "WriteEnforcerConfig"},
                  {"error",
                   {{"code", "invalid_argument"},
                    {"message", ("bad flags --node-rpc-pass=" + second + " after " + password).toStdString()}}}});
    EXPECT_THROW(awaitTask(p->writeConfig("node-rpc-pass=" + second + "\n")), ConnectError);
    EXPECT_TRUE(log.contains("EnforcerConfProvider: failed to write config: [invalid_argument] bad flags"));
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(second));
}

} // namespace
