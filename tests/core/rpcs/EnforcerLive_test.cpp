#include "core/rpcs/clients/EnforcerLive.h"

#include "core/config/KnownBinaries.h"
#include "core/interfaces/EnforcerConfSource.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Errors.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

// Waits for the task and turns its exception into the message text, so that a test can compare it.
// A task that succeeds gives a fixed text that matches none of the expected messages, so a missing
// failure shows up in the comparison.
QString enforcerFailure(QCoro::Task<QString> task) {
    try {
        awaitTask(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no failure)");
}

class EnforcerRaw : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        log.registerInLocator();
        daemon.start();
        // The same folder the daemon was built with, so that both sides look at one token file.
        LocalAuth::configure(instance.dorvaneDir());
    }
    void TearDown() override {
        EXPECT_FALSE(log.contains(daemon.token()));
        // Asked only while the daemon runs, because one of the tests stops it.
        if (daemon.isRunning()) {
            EXPECT_FALSE(log.contains(daemon.serverToken()));
        }
        locator().reset();
    }
    std::vector<StandinDaemon::Json> enforcerCalls() {
        std::vector<StandinDaemon::Json> out;
        // rfind with position 0 can match only at the start, so this is a prefix test; calls to
        // the daemon's other services are left out of the counts.
        for (auto &c : daemon.calls())
            if (c.at("method").get<std::string>().rfind("zelq.", 0) == 0) out.push_back(c);
        return out;
    }

    // Declared before the daemon, whose initialiser reads this object's folder: members are built
    // in the order of declaration.
    TempInstance instance;
    DebugLogFile log;
    StandinDaemon daemon{instance.dorvaneDir()};
};

TEST_F(EnforcerRaw, TheSixteenMethodsComeInOrderAsAFreshListEachTime) {
    EnforcerLive enforcer(30400);
    QStringList methods = enforcer.getMethods();
    // Stops the test on a wrong size, since fixed positions are read below.
    ASSERT_EQ(methods.size(), 16);
    EXPECT_EQ(methods.first(), QStringLiteral("zelq.crypto.v1.CryptoService/HmacSha512"));
    EXPECT_EQ(methods[4], QStringLiteral("zelq.crypto.v1.CryptoService/Secp256k1Verify"));
    // Positions 4 and 5 mark the border where the crypto service ends and the validator service
    // begins.
    EXPECT_EQ(methods[5], QStringLiteral("zelq.mainchain.v1.ValidatorService/GetBlockHeaderInfo"));
    EXPECT_EQ(methods.last(), QStringLiteral("zelq.mainchain.v1.ValidatorService/SubscribeEvents"));
    // Changes only the caller's copy; the next call must again give 16 entries.
    methods.append(QStringLiteral("mine"));
    EXPECT_EQ(enforcer.getMethods().size(), 16);
    EXPECT_EQ(enforcer.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(enforcer.baseUrl(), QStringLiteral("http://127.0.0.1:30400"));
}

TEST_F(EnforcerRaw, ABodyIsPostedUnchangedToItsMethodsPathAndTheAnswerTextComesBack) {
    EnforcerLive enforcer(daemon.port());
    const QString answer = awaitTask(
        enforcer.callRAW(QStringLiteral("zelq.mainchain.v1.ValidatorService/GetChainTip"), QStringLiteral("{}")));
    EXPECT_TRUE(answer.contains(QStringLiteral("\"height\":1000"))) << answer.toStdString();
    awaitTask(enforcer.callRAW(QStringLiteral("zelq.crypto.v1.CryptoService/Ripemd160"),
                               QStringLiteral("{\"msg\":\"00ff\"}")));
    const auto calls = enforcerCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].at("method"), "zelq.mainchain.v1.ValidatorService/GetChainTip");
    EXPECT_EQ(calls[0].at("payload"), StandinDaemon::Json::object());
    EXPECT_EQ(calls[0].at("auth"), "ok");
    EXPECT_EQ(calls[1].at("payload").at("msg"), "00ff");
}

TEST_F(EnforcerRaw, AnswersOtherThan200FailWithTheirBody) {
    EnforcerLive enforcer(daemon.port());
    const QString tip = QStringLiteral("zelq.mainchain.v1.ValidatorService/GetChainTip");
    struct Case {
        int status;
        const char *body;
        QString expected; // empty: success with the empty text
    };
    // The body is passed on as raw text: the JSON in the 404 row is not searched for its code, and
    // an empty body leaves just the prefix with its trailing space.
    const Case cases[] = {
        {500, "enforcer exploded", QStringLiteral("Request failed: enforcer exploded")},
        {503, "", QStringLiteral("Request failed: ")},
        {404, "{\"code\":\"not_found\"}", QStringLiteral("Request failed: {\"code\":\"not_found\"}")},
        {200, "", QString()},
    };
    for (const Case &c : cases) {
        // Tells the daemon how to answer GetChainTip; this must come before the call it is meant
        // for.
        daemon.post(QStringLiteral("/enforcer/answer"),
                    {{"method", "GetChainTip"}, {"status", c.status}, {"body", c.body}});
        if (c.expected.isEmpty()) {
            // Qt treats a null and an empty QString as equal, so either form passes here.
            EXPECT_EQ(awaitTask(enforcer.callRAW(tip, QStringLiteral("{}"))), QString());
        } else {
            EXPECT_EQ(enforcerFailure(enforcer.callRAW(tip, QStringLiteral("{}"))), c.expected);
        }
    }
    EXPECT_EQ(enforcerCalls().size(), 4u); // one request each, no retries
}

TEST_F(EnforcerRaw, ARejectedTokenIsReadAgainAndTheCallSentOnceMore) {
    EnforcerLive enforcer(daemon.port());
    const QString tip = QStringLiteral("zelq.mainchain.v1.ValidatorService/GetChainTip");
    awaitTask(enforcer.callRAW(tip, QStringLiteral("{}"))); // caches the token
    // The new token is also in the file, so the cached one fails once and reading the file again
    // cures it: the calls show "invalid", then "ok".
    daemon.post(QStringLiteral("/token/rotate"), {{"mode", "file"}});
    // Clears the recorded calls, so that the counts below cover the next callRAW alone.
    daemon.control("DELETE", QStringLiteral("/calls"));
    EXPECT_FALSE(awaitTask(enforcer.callRAW(tip, QStringLiteral("{}"))).isEmpty());
    auto calls = enforcerCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].at("auth"), "invalid");
    EXPECT_EQ(calls[1].at("auth"), "ok");

    // A token the cookie does not know yet: one retry, then the refusal.
    daemon.post(QStringLiteral("/token/rotate"), {{"mode", "server"}});
    daemon.control("DELETE", QStringLiteral("/calls"));
    // Reading the file again brings back a token the daemon refuses, so the second request fails
    // too and its answer goes to the caller; there must be no third.
    EXPECT_TRUE(
        enforcerFailure(enforcer.callRAW(tip, QStringLiteral("{}"))).startsWith(QStringLiteral("Request failed: ")));
    EXPECT_EQ(enforcerCalls().size(), 2u);
}

TEST_F(EnforcerRaw, AMethodOutsideTheListIsRefusedWithoutARequest) {
    EnforcerLive enforcer(daemon.port());
    // The name becomes part of the URL, so it has to match a listed entry whole and in the same
    // case. The rows try a path that climbs out, another service, lower case, a leading slash, a
    // host before the path, a query and the empty text.
    for (const char *method :
         {"zelq.mainchain.v1.ValidatorService/GetChainTip/../../orchestrator.v1.OrchestratorService/Shutdown",
          "orchestrator.v1.OrchestratorService/Shutdown", "zelq.mainchain.v1.ValidatorService/getchaintip",
          "/zelq.mainchain.v1.ValidatorService/GetChainTip", "@evil.example/zelq.crypto.v1.CryptoService/Ripemd160",
          "zelq.mainchain.v1.ValidatorService/GetChainTip?x=1", ""}) {
        EXPECT_THROW(awaitTask(enforcer.callRAW(QString::fromUtf8(method), QStringLiteral("{}"))),
                     std::invalid_argument)
            << method;
    }
    // Looks at the calls to every service, as some of the names above aim at the orchestrator,
    // which enforcerCalls() would leave out.
    EXPECT_TRUE(daemon.calls().empty());
}

TEST_F(EnforcerRaw, TheBalanceIsZeroWithoutAnyCall) {
    // With nobody listening, a balance that needed a request would fail instead of giving zeros.
    daemon.stop();
    EnforcerLive enforcer(daemon.port());
    EXPECT_EQ(awaitTask(enforcer.balance()), std::make_pair(0.0, 0.0));
}

// Reports no setting at all, so a test can influence the result only through the command line in
// cli.
struct FakeEnforcerConf : EnforcerConfSource {
    QStringList cli;
    std::optional<QString> getSetting(const QString &) const override { return std::nullopt; }
    QStringList getCliArgs() const override { return cli; }
};

class EnforcerArgs : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        log.registerInLocator();
        conf = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_REGTEST);
        conf->port = 18443;
        // These values and the port come back in the expected arguments, so they show that the
        // regtest section was read.
        conf->setConfText(QStringLiteral("[regtest]\nrpcuser=alice\nrpcpassword=s3cret\n"));
        enforcer = defaultBinaryFor(BINARY_TYPE_ENFORCER);
        list = FakeBinaryList::registerNew({defaultBinaryFor(BINARY_TYPE_BITCOIND), enforcer});
    }
    void TearDown() override {
        // The password is one of the arguments, so this would catch an argument list logged as it
        // is.
        EXPECT_FALSE(log.contains(QStringLiteral("s3cret")));
        locator().reset();
    }
    // Uses a new connection each time; what lasts from one reading to the next is the state of the
    // descriptor and the fakes.
    QStringList args() { return awaitTask(EnforcerLive(30400).binaryArgs()); }

    TempInstance instance;
    DebugLogFile log;
    std::shared_ptr<FakeBitcoinConf> conf;
    BinaryPtr enforcer;
    std::shared_ptr<FakeBinaryList> list;
};

TEST_F(EnforcerArgs, RegtestDefaultsComeInTheirOrderFollowedByTheKeptExtras) {
    // Two of the extras share a key with a default and give way to it: --node-rpc-user=other and
    // --enable-mempool. The others stay in their own order after the defaults.
    const QStringList extras = {QStringLiteral("--node-rpc-user=other"),
                                QStringLiteral("--log-level=debug"),
                                QStringLiteral("--wallet-seed-file=/tmp/seed"),
                                QStringLiteral("--enable-mempool"),
                                QStringLiteral("--enable"),
                                QStringLiteral("--headless")};
    enforcer->setExtraBootArgs(extras);
    const QStringList expected = {
        QStringLiteral("--node-rpc-user=alice"),
        QStringLiteral("--node-rpc-pass=s3cret"),
        QStringLiteral("--node-rpc-addr=127.0.0.1:18443"),
        QStringLiteral("--wallet-esplora-url=http://localhost:3002"),
        QStringLiteral("--node-zmq-addr-sequence=tcp://127.0.0.1:29000"),
        QStringLiteral("--enable-mempool"),
        QStringLiteral("--enable-block-template-server"),
        // Kept: no argument above has their key ("--enable" is not "--enable-mempool").
        QStringLiteral("--log-level=debug"),
        QStringLiteral("--wallet-seed-file=/tmp/seed"),
        QStringLiteral("--enable"),
        QStringLiteral("--headless"),
    };
    EXPECT_EQ(args(), expected);
    EXPECT_EQ(args(), expected) << "reading the list spends nothing";
    // The two entries that gave way are missing from the result only; the descriptor still holds
    // them.
    EXPECT_EQ(enforcer->extraBootArgs(), extras);

    // The seed file is a one-shot entry: a start that used it spends it, in
    // place (nobody is told), and only that key.
    EnforcerLive live(30400);
    // A start whose arguments lack the seed file leaves the entry for a later one.
    live.onStartedWith(QStringList{QStringLiteral("--headless")});
    EXPECT_EQ(enforcer->extraBootArgs(), extras);
    // The added key merely begins like the one-shot key, so it has to survive the start below.
    enforcer->setExtraBootArgs(extras + QStringList{QStringLiteral("--wallet-seed-file-format=raw")});
    live.onStartedWith(expected);
    EXPECT_EQ(enforcer->extraBootArgs(),
              (QStringList{QStringLiteral("--node-rpc-user=other"), QStringLiteral("--log-level=debug"),
                           QStringLiteral("--enable-mempool"), QStringLiteral("--enable"), QStringLiteral("--headless"),
                           QStringLiteral("--wallet-seed-file-format=raw")}));
    EXPECT_EQ(list->updates, 0);
}

TEST_F(EnforcerArgs, TheEsploraEntryAndTheZmqAddressFollowTheNetwork) {
    // The values before the first section hold for every network. The empty value under [signet]
    // still replaces the one above it, so signet gets the default address on port 29000, while the
    // other networks get port 1111.
    conf->setConfText(QStringLiteral(
        "rpcuser=alice\nrpcpassword=s3cret\nzmqpubsequence=tcp://127.0.0.1:1111\n[signet]\nzmqpubsequence=\n"));
    struct Case {
        BitcoinNetwork network;
        std::optional<QString> esplora;
        QString zmq;
    };
    // Set for all rows, yet only the yssel row shows it: mainnet and regtest have their own
    // addresses, and signet gets no entry.
    conf->esplora = QStringLiteral("https://esplora.example/yssel");
    const Case cases[] = {
        {BITCOIN_NETWORK_SIGNET, std::nullopt, QStringLiteral("tcp://127.0.0.1:29000")}, // empty in its section
        {BITCOIN_NETWORK_MAINNET, EnforcerLive::mainnetEsploraUrl(), QStringLiteral("tcp://127.0.0.1:1111")},
        {BITCOIN_NETWORK_YSSEL, QStringLiteral("https://esplora.example/yssel"),
         QStringLiteral("tcp://127.0.0.1:1111")},
        {BITCOIN_NETWORK_REGTEST, QStringLiteral("http://localhost:3002"), QStringLiteral("tcp://127.0.0.1:1111")},
    };
    for (const Case &c : cases) {
        conf->net = c.network;
        const QStringList a = args();
        // Comparing the whole filtered list also proves that the entry is there just once.
        const QStringList esplora = a.filter(QStringLiteral("--wallet-esplora-url="));
        if (c.esplora) EXPECT_EQ(esplora, QStringList{QStringLiteral("--wallet-esplora-url=") + *c.esplora});
        else EXPECT_TRUE(esplora.isEmpty());
        EXPECT_TRUE(a.contains(QStringLiteral("--node-zmq-addr-sequence=") + c.zmq)) << a.join(' ').toStdString();
        EXPECT_TRUE(EnforcerLive::mainnetEsploraUrl().startsWith(QStringLiteral("https://")));
    }
    // The node address is always loopback, whatever bitcoin.conf says.
    conf->setConfText(QStringLiteral("rpcconnect=10.1.1.1\nrpcuser=alice\nrpcpassword=s3cret\n"));
    // The address in rpcconnect is passed over; the port is the one the fixture gave the fake
    // configuration.
    EXPECT_TRUE(args().contains(QStringLiteral("--node-rpc-addr=127.0.0.1:18443")));
    // Without a loaded bitcoin.conf: the fallback pair and the default ZMQ address.
    conf->config.reset();
    conf->net = BITCOIN_NETWORK_REGTEST;
    // Reads the arguments with no configuration text at all, so the user, the password and the ZMQ
    // address must come from built-in values.
    const QStringList a = args();
    EXPECT_EQ(a.mid(0, 3),
              (QStringList{QStringLiteral("--node-rpc-user=user"), QStringLiteral("--node-rpc-pass=quimbelt"),
                           QStringLiteral("--node-rpc-addr=127.0.0.1:18443")}));
    EXPECT_TRUE(a.contains(QStringLiteral("--node-zmq-addr-sequence=tcp://127.0.0.1:29000")));
    // The fallback password must stay out of the log just as a configured one does; TearDown looks
    // only for the latter.
    EXPECT_FALSE(log.contains(QStringLiteral("quimbelt")));
}

TEST_F(EnforcerArgs, TestnetWithoutAnEnforcerConfigurationFails) {
    conf->net = BITCOIN_NETWORK_TESTNET;
    enforcer->setExtraBootArgs({QStringLiteral("--wallet-seed-file=/tmp/seed")});
    try {
        args();
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "testnet not supported for enforcer");
    }
    EXPECT_EQ(enforcer->extraBootArgs(), QStringList{QStringLiteral("--wallet-seed-file=/tmp/seed")})
        << "kept for a start";

    // With the enforcer's configuration its command line counts, on any network.
    auto enforcerConf = std::make_shared<FakeEnforcerConf>();
    // The network is still testnet, which failed above. This command line now replaces the
    // defaults altogether, and the extras follow by the same key rule: --log-level=trace gives way
    // to info, --mempool is kept.
    enforcerConf->cli = {QStringLiteral("--node-rpc-addr=127.0.0.1:1"), QStringLiteral("--log-level=info")};
    locator().registerSingleton<EnforcerConfSource>(enforcerConf);
    enforcer->setExtraBootArgs({QStringLiteral("--log-level=trace"), QStringLiteral("--mempool")});
    EXPECT_EQ(args(), (QStringList{QStringLiteral("--node-rpc-addr=127.0.0.1:1"), QStringLiteral("--log-level=info"),
                                   QStringLiteral("--mempool")}));
}

TEST_F(EnforcerArgs, WithoutItsDescriptorOrTheBitcoinConfigurationItFails) {
    // The fixture put the enforcer last, so this removes its descriptor and leaves the node's.
    list->list.removeLast();
    EXPECT_THROW(args(), StateError);
    // Put back first, so that the missing bitcoin configuration is the only possible cause of the
    // second failure.
    list->list.append(enforcer);
    locator().unregister<BitcoinConfSource>();
    EXPECT_THROW(args(), ServiceLocator::NotRegistered);
}

} // namespace
