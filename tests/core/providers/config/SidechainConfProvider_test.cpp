/*
 * Exercises a sidechain's settings text in two variants: one kept in a local file, the other held
 * by the daemon. The local variant gets its folder, default text and generated endpoints from
 * callbacks, and backed() turns it into the daemon variant, which keeps using the local default.
 * Both look up the active Bitcoin network through the service locator, so the tests register a
 * fake there. Writes to the daemon become visible through a reload, and for that reason the tests
 * inject faults into writing and reloading separately.
 */
#include "core/providers/config/SidechainConfProvider.h"

#include "core/config/KnownBinaries.h"
#include "core/providers/config/BackendSidechainConfProvider.h"
#include "tests/core/providers/config/ConfigStandinFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace orchestrator::v1;

namespace {

SettingsMap ports(const QString &network) {
    const QString rpc = network == "regtest" ? "18443" : network == "mainnet" ? "8443" : "38443";
    SettingsMap m;
    m.set("rpc-host", "127.0.0.1");
    m.set("rpc-port", rpc);
    m.set("net-addr", "0.0.0.0:" + QString::number(rpc.toInt() + 1));
    return m;
}

QString defaultText(const QString &network) {
    // value() on the optional cannot fail here, because ports() sets rpc-port for whatever name it
    // is given.
    return "network=" + network + "\nrpc-port=" + ports(network).value("rpc-port").value() + "\n";
}

std::shared_ptr<SidechainConfProvider> localProvider(const QString &dir) {
    return std::make_shared<SidechainConfProvider>(
        std::make_shared<Ridovuvi>(), [dir] { return dir; }, &defaultText, &ports);
}

// A file that cannot be opened reads as empty, so a match with non-empty text also proves that the
// file exists.
QString readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SidechainConfLocalTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        locator().registerSingleton<Logger>(log.logger());
    }
    // Drops the fake network and the logger, so the next test starts without a registered Bitcoin
    // configuration.
    void TearDown() override { locator().reset(); }
    CapturedLog log;
    QTemporaryDir dir;
};

TEST_F(SidechainConfLocalTest, TheDefaultFollowsTheActiveNetworkWhileNoSettingsWereRead) {
    auto p = localProvider(dir.path());
    EXPECT_EQ(p->configFileName(), "ridovuvi.conf");
    // This check has to precede registerNew: with no network to ask, the provider falls back to
    // signet.
    EXPECT_EQ(p->getCurrentConfigContent(), defaultText("signet")) << "no Bitcoin configuration registered";
    auto bitcoin = FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_YSSEL);
    // The settings name differs from the Bitcoin network's name: YSSEL uses the "mainnet"
    // settings, hence rpc-port 8443, while Bitcoin's own mainnet and testnet fall back to "signet"
    // with 38443.
    const std::pair<BitcoinNetwork, const char *> cases[] = {
        {BITCOIN_NETWORK_YSSEL, "mainnet"},  {BITCOIN_NETWORK_REGTEST, "regtest"}, {BITCOIN_NETWORK_SIGNET, "signet"},
        {BITCOIN_NETWORK_MAINNET, "signet"}, {BITCOIN_NETWORK_TESTNET, "signet"},
    };
    for (const auto &[network, settings] : cases) {
        // The same provider answers differently after a plain field change without any signal, so
        // the default is worked out when asked for and not cached.
        bitcoin->net = network;
        EXPECT_EQ(p->network(), settings) << int(network);
        EXPECT_EQ(p->getCurrentConfigContent(), defaultText(settings)) << int(network);
    }
}

TEST_F(SidechainConfLocalTest, AWriteStoresTheTextAndFlagsSkipTheVersion) {
    // Neither folder exists yet; the write has to create both.
    auto p = localProvider(dir.filePath("deeper/folder"));
    QSignalSpy changed(p.get(), &ChangeNotifier::changed);
    // Covers each way a line can turn into an argument or vanish. The comment and config-version
    // are skipped, headless=true becomes a bare --headless, verbose=false and the empty zmq are
    // dropped, and rpc-port keeps its value.
    const QString text = "# mine\nconfig-version=3\nheadless=true\nverbose=false\nzmq=\nrpc-port=1234\n";
    awaitTask(p->writeConfig(text));
    const QString path = dir.filePath("deeper/folder/ridovuvi.conf");
    EXPECT_EQ(readFile(path), text) << "written unchanged";
    EXPECT_EQ(p->getCliArgs(), (QStringList{"--headless", "--rpc-port=1234"}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(log.has(Logger::Level::Info, "Saved Ridovuvi config to " + path));

    // A regular file where the path needs a folder makes the write fail whatever the user's rights
    // are.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    auto broken = localProvider(dir.filePath("file/under-a-file"));
    EXPECT_THROW(awaitTask(broken->writeConfig("rpc-port=9\n")), std::exception);
    EXPECT_TRUE(log.has(Logger::Level::Error, "Failed to write Ridovuvi config: "));
    EXPECT_EQ(broken->getSetting("rpc-port"), QString("9")) << "the parsed settings stay";
}

TEST_F(SidechainConfLocalTest, ASyncMovesOnlyGeneratedEndpointsAndDropsTheNetworkSetting) {
    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_SIGNET);
    struct Case {
        const char *what;
        const char *rpcPort;
        const char *expected;
    };
    // A port counts as generated when it is one that ports() gives for some network. 18443 is the
    // regtest port and moves to 38443 on signet; 7777 belongs to no network and is left as the
    // user's own.
    const Case cases[] = {
        {"the user's own port stays", "7777", "7777"},
        {"an empty port is generated", "", "38443"},
        {"the regtest port on signet moves", "18443", "38443"},
        {"the mainnet port on signet moves", "8443", "38443"},
    };
    for (const Case &c : cases) {
        auto p = localProvider(dir.path());
        awaitTask(p->writeConfig(QString("network=regtest\nrpc-host=127.0.0.1\nrpc-port=") + c.rpcPort + "\n"));
        // Created after the write, so its count covers the sync alone: one notification even
        // though several settings change.
        QSignalSpy changed(p.get(), &ChangeNotifier::changed);
        awaitTask(p->syncNetworkFromBitcoinConf());
        EXPECT_EQ(p->getSetting("rpc-port"), QString(c.expected)) << c.what;
        EXPECT_FALSE(p->getSetting("network")) << c.what;
        EXPECT_EQ(p->getSetting("net-addr"), QString("0.0.0.0:38444")) << c.what << ": a missing endpoint is added";
        EXPECT_EQ(changed.count(), 1) << c.what;
        // The sync has to save its result as well, or the file would keep the old network line.
        EXPECT_EQ(readFile(dir.filePath("ridovuvi.conf")), p->currentConfig()->serialize()) << c.what;
    }
    auto settled = localProvider(dir.path());
    // These are exactly the values ports("signet") yields and there is no network line, so the
    // sync has nothing to do.
    awaitTask(settled->writeConfig("rpc-host=127.0.0.1\nrpc-port=38443\nnet-addr=0.0.0.0:38444\n"));
    QSignalSpy changed(settled.get(), &ChangeNotifier::changed);
    awaitTask(settled->syncNetworkFromBitcoinConf());
    EXPECT_EQ(changed.count(), 0) << "nothing to change";
}

class BackendSidechainConfTest : public ConfigStandinTest {
protected:
    std::shared_ptr<BackendSidechainConfProvider> backed() {
        auto local = localProvider(dir.path());
        return awaitTask(local->backed(endpoint()));
    }
    QTemporaryDir dir;
};

TEST_F(BackendSidechainConfTest, AnswersOfTheDaemonApplyAndEmptyFieldsKeepWhatWasHeld) {
    configs("sidechain", {{"name", "ridovuvi"}, {"text", "rpc-port=1\nheadless=true\n"}, {"network", "regtest"}});
    auto p = backed();
    EXPECT_EQ(p->sidechainName(), "ridovuvi");
    // The arguments follow the order of the lines in the text.
    EXPECT_EQ(p->getCliArgs(), (QStringList{"--rpc-port=1", "--headless"}));
    EXPECT_EQ(p->network(), "regtest");
    EXPECT_EQ(p->getDefaultConfig(), defaultText("signet")) << "the local variant's default";
    QSignalSpy changed(p.get(), &ChangeNotifier::changed);

    awaitTask(p->loadFromBackend());
    EXPECT_EQ(changed.count(), 0) << "the same answer";
    // Empty fields mean that nothing was sent, not that the value was cleared. Observers are still
    // notified once, although port and network read as before.
    configs("sidechain", {{"name", "ridovuvi"}, {"text", ""}, {"network", ""}});
    awaitTask(p->loadFromBackend());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(p->network(), "regtest");
    EXPECT_EQ(p->getSetting("rpc-port"), QString("1"));

    // Registered through the generic type, the provider is found under the SidechainConfSource
    // interface.
    GenericSidechainConfProvider::registerInLocator(p);
    EXPECT_EQ(locator().get<SidechainConfSource>()->getSetting("headless"), QString("true"));
}

TEST_F(BackendSidechainConfTest, BeforeAnyAnswerTheTextIsTheActiveNetworksDefault) {
    daemon->post("/faults",
                 {{"method", "GetSidechainConfig"}, {"error", {{"code", "unavailable"}, {"message", "booting"}}}});
    FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_YSSEL);
    auto p = backed();
    EXPECT_FALSE(p->hasConfig());
    // The two fallbacks differ before the first answer: network() says signet regardless of the
    // active network, while the default text follows it, and YSSEL maps to the mainnet settings.
    EXPECT_EQ(p->network(), "signet");
    EXPECT_EQ(p->getCurrentConfigContent(), defaultText("mainnet"));
    EXPECT_TRUE(p->getCliArgs().isEmpty());
    EXPECT_TRUE(log.contains("BackendSidechainConfProvider(ridovuvi): failed to load config: [unavailable] booting"))
        << "logged even while the daemon boots";
}

TEST_F(BackendSidechainConfTest, WritesShowOnlyThroughTheReloadAndFailuresReachTheCallerWithoutPasswords) {
    auto p = backed();
    // Distinctive enough that finding it in the log at the end could not be a coincidence.
    const QString password = QStringLiteral("Pv5-unforgettable-sidechain");
    awaitTask(p->writeConfig("rpc-password=" + password + "\n"));
    EXPECT_EQ(p->getSetting("rpc-password"), password);
    EXPECT_EQ(daemon->calls("WriteSidechainConfig").back()["payload"]["sidechainName"], "ridovuvi");

    // Hits the one reload that follows the next write. The daemon has stored the new text by then,
    // so the later loadFromBackend() brings port 5.
    daemon->post(
        "/faults",
        {{"method", "GetSidechainConfig"}, {"error", {{"code", "internal"}, {"message", "gone"}}}, {"times", 1}});
    awaitTask(p->writeConfig("rpc-port=5\n"));
    EXPECT_EQ(p->getSetting("rpc-password"), password) << "accepted, but the reload failed: the old settings stay";
    EXPECT_FALSE(p->getSetting("rpc-port"));
    awaitTask(p->loadFromBackend());
    EXPECT_EQ(p->getSetting("rpc-port"), QString("5"));

    const QString second = QStringLiteral("Tn3-second-sidechain-secret");
    // The daemon's message repeats the password, so the provider has to remove it before logging;
    // the expected line is checked up to "rejected".
    daemon->post(
        "/faults",
        {{"method", "WriteSidechainConfig"},
         {"error", {{"code", "invalid_argument"}, {"message", ("rejected rpc-password=" + second).toStdString()}}}});
    // A failed write throws to the caller, whereas the failed sync below returns normally and is
    // just logged.
    EXPECT_THROW(awaitTask(p->writeConfig("rpc-password=" + second + "\n")), ConnectError);
    EXPECT_TRUE(
        log.contains("BackendSidechainConfProvider(ridovuvi): failed to write config: [invalid_argument] rejected"));

    awaitTask(p->syncNetworkFromBitcoinConf());
    EXPECT_EQ(daemon->calls("SyncSidechainNetworkFromBitcoinConf").size(), 1u);
    daemon->post("/faults", {{"method", "SyncSidechainNetworkFromBitcoinConf"},
                             {"error", {{"code", "internal"}, {"message", "nope"}}}});
    awaitTask(p->syncNetworkFromBitcoinConf());
    EXPECT_TRUE(log.contains("BackendSidechainConfProvider(ridovuvi): failed to sync network: [internal] nope"));
    // Checked last, so the search covers the log lines of every failure above.
    EXPECT_FALSE(log.contains(password));
    EXPECT_FALSE(log.contains(second));
}

} // namespace
