/*
 * Tests where readMainchainConf gets the port, user and password for the Bitcoin node. A user and
 * password from the parsed conf come first, then the node's cookie file, then a fallback pair. The
 * fixture registers a fake conf source and a log in the service locator, and a test changes the
 * fake and calls readMainchainConf again to see the new outcome. The locator is shared by the
 * whole process, so it is reset before and after each test.
 */
#include "core/auth/CoreConnectionSettings.h"
#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "core/settings/ClientSettings.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/MemoryStore.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

class ReadMainchainConf : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before the registrations, or it would remove them again.
        locator().reset();
        log.registerInLocator();
        conf = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
        // The node's folder lies inside the temporary instance, where writeCookie can create
        // files. The conf path below only supplies the file name seen in the log message; the text
        // of the conf comes from setConfText.
        conf->detected = QDir(instance.base()).filePath(QStringLiteral("bitcoin"));
        conf->path = QStringLiteral("/somewhere/bitcoin.conf");
    }
    // Runs after each test of the fixture and looks for the passwords the tests use: the default
    // fallback, the one from a conf or the store, and the one from a cookie. A new test with
    // another password has to add it here to be covered.
    void TearDown() override {
        // Whatever the case, the password of a node never reaches the log.
        for (const QString &secret :
             {QStringLiteral("quimbelt"), QStringLiteral("s3cret"), QStringLiteral("cookiepass")})
            EXPECT_FALSE(log.contains(secret)) << log.contents().toStdString();
        locator().reset();
    }

    // Writes .cookie into a subfolder of the detected folder, or into the folder itself when sub
    // is empty. conf->detected must be set. The file closes when the function returns, so the text
    // is on disk before the caller reads the settings. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void writeCookie(const QString &sub, const QByteArray &text) {
        const QString folder = QDir(*conf->detected).filePath(sub);
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(QStringLiteral(".cookie")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Members are built in this order and destroyed in reverse, so the temporary instance exists
    // before the log and outlives it.
    TempInstance instance;
    DebugLogFile log;
    std::shared_ptr<FakeBitcoinConf> conf;
};

TEST_F(ReadMainchainConf, WithoutAParsedConfTheNetworksDefaultPortAndTheFallbackPairAreUsed) {
    struct Case {
        BitcoinNetwork network;
        int port;
    };
    // An unspecified network gets the port of signet, 38332. No conf text is set in this test, so
    // port and credentials can only come from the defaults.
    const Case cases[] = {{BITCOIN_NETWORK_MAINNET, 8332},  {BITCOIN_NETWORK_YSSEL, 18302},
                          {BITCOIN_NETWORK_TESTNET, 18332}, {BITCOIN_NETWORK_REGTEST, 18443},
                          {BITCOIN_NETWORK_SIGNET, 38332},  {BITCOIN_NETWORK_UNSPECIFIED, 38332}};
    for (const Case &c : cases) {
        conf->net = c.network;
        const auto s = readMainchainConf();
        EXPECT_EQ(s->port(), c.port) << int(c.network);
        EXPECT_EQ(s->user(), QStringLiteral("user"));
        EXPECT_EQ(s->password(), QStringLiteral("quimbelt"));
        EXPECT_TRUE(s->configValues().isEmpty());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("level=warning msg=\"No config loaded, using defaults\"")));
}

TEST_F(ReadMainchainConf, ASectionValueCompletesAGlobalOneOnlyOnItsOwnNetwork) {
    // The user is global and the password stands under [signet], the network the fixture starts
    // with, so only there do the two make a complete pair.
    conf->setConfText(
        QStringLiteral("rpcuser=alice\nrpcconnect=10.0.0.5\nserver=1\n[signet]\nrpcpassword=s3cret\nserver=0\n"));
    // The port given by the conf source wins over the default of signet, 38332.
    conf->port = 38335;
    auto s = readMainchainConf();
    EXPECT_EQ(s->user(), QStringLiteral("alice"));
    EXPECT_EQ(s->password(), QStringLiteral("s3cret"));
    EXPECT_EQ(s->port(), 38335);
    // Global entries with the section's laid over them.
    EXPECT_EQ(s->configValues().value(QStringLiteral("server")), QStringLiteral("0"));
    EXPECT_EQ(s->configValues().value(QStringLiteral("rpcconnect")), QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(s->configKeys().contains(QStringLiteral("rpcpassword")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("msg=\"Using bitcoin.conf for mainchain configuration: alice@10.0.0.5:38335\"")));

    // On regtest the password is missing, so the node's cookie counts.
    conf->net = BITCOIN_NETWORK_REGTEST;
    // The line break at the end of the cookie is not part of the password, as the expected value
    // below shows.
    writeCookie(QStringLiteral("regtest"), "__cookie__:cookiepass\n");
    s = readMainchainConf();
    // The cookie replaces the pair as a whole: alice from the conf is not combined with the
    // cookie's password.
    EXPECT_EQ(s->user(), QStringLiteral("__cookie__"));
    EXPECT_EQ(s->password(), QStringLiteral("cookiepass"));
    // The value of server is back to the global 1, because the 0 under [signet] does not apply to
    // regtest.
    EXPECT_EQ(s->configValues().value(QStringLiteral("server")), QStringLiteral("1"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Using cookie auth from ") + *conf->detected + QStringLiteral("/regtest/.cookie")));
}

TEST_F(ReadMainchainConf, CookieProblemsFallBackToTheFallbackPairWithAWarning) {
    // A user without a password is not enough, so each case goes on to look for a cookie.
    conf->setConfText(QStringLiteral("rpcuser=alice\n"));
    struct Case {
        BitcoinNetwork network;
        QString sub;
        QByteArray cookie; // empty: no file
        QString warning;
    };
    // A cookie must have exactly two parts around one colon: "a:b:c" has three and "nocolon" has
    // one. Each case has a network with its own subfolder, so the file written for one cannot be
    // found by the next.
    const Case cases[] = {
        {BITCOIN_NETWORK_SIGNET, QStringLiteral("signet"), "a:b:c",
         QStringLiteral("Failed to read cookie file: Invalid cookie format, using defaults")},
        {BITCOIN_NETWORK_TESTNET, QStringLiteral("testnet"), "nocolon",
         QStringLiteral("Failed to read cookie file: Invalid cookie format, using defaults")},
        {BITCOIN_NETWORK_REGTEST, QStringLiteral("regtest"), "",
         QStringLiteral("No rpcuser/rpcpassword in config and no cookie file found, using defaults")},
    };
    for (const Case &c : cases) {
        conf->net = c.network;
        if (!c.cookie.isEmpty()) writeCookie(c.sub, c.cookie);
        const auto s = readMainchainConf();
        EXPECT_EQ(s->user(), QStringLiteral("user")) << c.sub.toStdString();
        EXPECT_EQ(s->password(), QStringLiteral("quimbelt"));
        EXPECT_TRUE(log.contains(QStringLiteral("level=warning msg=\"") + c.warning)) << c.sub.toStdString();
    }
    // The password is not logged, and an unknown conf path reads "config".
    conf->path.reset();
    // The malformed cookie written for signet above is still there, so the fallback user appears
    // again. With no rpcconnect and no port in the conf, the message shows the local host and the
    // default port of signet.
    conf->net = BITCOIN_NETWORK_SIGNET;
    readMainchainConf();
    EXPECT_TRUE(log.contains(QStringLiteral("Using config for mainchain configuration: user@127.0.0.1:38332")));
}

TEST_F(ReadMainchainConf, MainnetAndYsselCookiesLieInTheFolderItself) {
    // The conf names a user but no password, so both networks have to use the cookie. One file
    // serves both, since neither adds a subfolder of its own.
    conf->setConfText(QStringLiteral("[main]\nrpcuser=bob\n"));
    writeCookie(QString(), "c:cookiepass");
    for (BitcoinNetwork n : {BITCOIN_NETWORK_MAINNET, BITCOIN_NETWORK_YSSEL}) {
        conf->net = n;
        EXPECT_EQ(readMainchainConf()->user(), QStringLiteral("c"));
    }
    // Without a detected folder, Bitcoin Core's default folder of the network.
    conf->detected.reset();
    conf->net = BITCOIN_NETWORK_SIGNET;
    const QString folder = filePath({rootDirNetwork(BitcoinCore(), BITCOIN_NETWORK_SIGNET), QStringLiteral("signet")});
    QDir().mkpath(folder);
    QFile f(folder + QStringLiteral("/.cookie"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("d:cookiepass");
    // Closed by hand because the settings are read in this same scope; until then the text may
    // still sit in the buffer of the file.
    f.close();
    EXPECT_EQ(readMainchainConf()->user(), QStringLiteral("d"));
}

TEST_F(ReadMainchainConf, AStoredFallbackPairReplacesTheBuildDefault) {
    auto store = std::make_shared<MemoryStore>();
    auto settings = std::make_shared<ClientSettings>(store, log.logger());
    // The pair must be stored before loadFallbackCredentials runs, so each task is awaited. The
    // load takes the pair out of the settings, and empty() then uses it without being handed the
    // settings.
    awaitTask(settings->setValue(
        FallbackRpcCredentialsSetting(RpcCredentials{QStringLiteral("ops"), QStringLiteral("s3cret")})));
    awaitTask(CoreConnectionSettings::loadFallbackCredentials(settings));
    const auto s = CoreConnectionSettings::empty(BITCOIN_NETWORK_REGTEST);
    EXPECT_EQ(s->user(), QStringLiteral("ops"));
    EXPECT_EQ(s->password(), QStringLiteral("s3cret"));

    // Unreadable or partial values read as the default pair.
    const FallbackRpcCredentialsSetting setting;
    // A pair counts only if user and password are both there as texts and the user is not empty.
    // Anything else gives no value, so half a pair is never completed from elsewhere.
    for (const char *text :
         {"", "[]", "{\"user\":\"x\"}", "{\"user\":1,\"password\":\"p\"}", "{\"user\":\"\",\"password\":\"p\"}"})
        EXPECT_FALSE(setting.fromJson(QString::fromUtf8(text))) << text;
}

TEST_F(ReadMainchainConf, WithoutAConfigurationProviderItFails) {
    // A missing provider is not treated like a missing conf: the exception reaches the caller and
    // no fallback pair is used.
    locator().unregister<BitcoinConfSource>();
    EXPECT_THROW(readMainchainConf(), ServiceLocator::NotRegistered);
}

} // namespace
