// The stand-in daemon where a person meets it, through the program's own
// clients: the chain it is booted for runs, its state outlives a restart (and
// a file it cannot use costs nothing), seed phrases and addresses are checked
// as wallets check them, and the sample assets' keys work. Each case has
// folders of its own, so its daemon starts fresh.
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/clients/RidovuviLive.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/Hashing.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CallOutcome.h"
#include "tests/support/ChainSamples.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using Json = StandinDaemon::Json;
using namespace chain_samples;

namespace {

// BIP-39's own rule, worked out here from the English list: every word
// listed, 12 to 24 words in steps of 3, the checksum bits matching SHA-256 of
// the entropy.
bool isBip39(const QString &phrase) {
    static const QStringList list = [] {
        QFile file(QStringLiteral(":/bip39/english.txt"));
        file.open(QIODevice::ReadOnly);
        // A word's position in this list is its 11-bit value, so the file's order matters. Empty
        // parts are skipped so that a newline at the end adds no entry.
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }();
    // Splitting at each single blank turns a doubled blank into an empty word, which is not in the
    // list. Capitals fail the lookup too, so a phrase must already be in its plain form to pass.
    const QStringList words = phrase.split(QLatin1Char(' '));
    if (words.size() < 12 || words.size() > 24 || words.size() % 3 != 0) return false;
    std::vector<bool> bits;
    for (const QString &w : words) {
        const int index = int(list.indexOf(w));
        if (index < 0) return false;
        // Each word gives 11 bits, the highest first: "abandon", at index 0, gives eleven zeros,
        // and "zoo", at 2047, eleven ones.
        for (int b = 10; b >= 0; --b) bits.push_back((index >> b) & 1);
    }
    // Three words hold 33 bits: 32 of entropy and 1 of checksum. So 12 words make 132 bits, split
    // 128 and 4, and 24 words make 264, split 256 and 8.
    const int entropyBits = int(bits.size()) * 32 / 33;
    QByteArray entropy(entropyBits / 8, '\0');
    // Bits fill each byte from its top: bit 9 lands in byte 1 as 0x80 >> 1, which is 0x40. The
    // hash below is right only if the bytes are packed in this order.
    for (int i = 0; i < entropyBits; ++i)
        if (bits[size_t(i)]) entropy[i / 8] = char(quint8(entropy[i / 8]) | (0x80 >> (i % 8)));
    const QByteArray hash = QCryptographicHash::hash(entropy, QCryptographicHash::Sha256);
    // The bits after the entropy must equal the first bits of the hash, again from the top. There
    // are 4 to 8 of them, so the first byte of the hash is enough.
    for (size_t i = 0; i + size_t(entropyBits) < bits.size(); ++i)
        if (bits[size_t(entropyBits) + i] != bool((quint8(hash[int(i / 8)]) >> (7 - i % 8)) & 1)) return false;
    return true;
}

// The fixture runs one daemon at a time, with clients bound to it. A test calls start() before it
// touches daemon, orchestrator or node, which are null until then. Calling start() again is how a
// test restarts the daemon: on the same folder the new daemon finds the old one's state file, and
// on another folder it finds none.
class StandinSimulationTest : public ::testing::Test {
protected:
    // The locator is shared by the whole test process, so it is reset on both sides of a test:
    // nothing registered earlier is seen here, and nothing from here is seen later.
    void SetUp() override { locator().reset(); }
    void TearDown() override {
        // The daemon goes while its folders still exist, since the fixture's members are destroyed
        // only after TearDown.
        daemon.reset();
        locator().reset();
    }

    // Starts the daemon (again) on a Dorvane folder (this test's by default),
    // with the program's clients pointed at it.
    void start(const QStringList &args = {}, const QString &dorvane = QString()) {
        // The old daemon has to be down before the new one starts: on the same folder, both would
        // use one state file, and the new one is to read what the old one wrote last.
        if (daemon) daemon->stop();
        // An empty argument means the fixture's own folder, not the one used last. A test that
        // runs in a folder of its own must pass dorvaneDir again to restart there.
        dorvaneDir = dorvane.isEmpty() ? instance.dorvaneDir() : dorvane;
        StandinDaemon::Options options;
        options.extraArgs = args;
        daemon = std::make_unique<StandinDaemon>(dorvaneDir, options);
        daemon->start();
        // The local credentials are pointed at this folder and anything held from an earlier
        // daemon is dropped before the new clients make a call.
        LocalAuth::configure(dorvaneDir);
        LocalAuth::invalidate();
        // Both clients are built from this daemon's port and address, so they are made anew on
        // each start. A copy of the pointer kept from before a restart would still aim at the old
        // daemon.
        orchestrator = std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port());
        node = std::make_shared<RidovuviLive>(
            std::make_shared<const ConnectTransport>(daemon->baseUrl(), unaryHttpClient()));
    }
    // The file the daemon keeps its state in: beside the Dorvane folder.
    QString stateFile() const {
        // For a Dorvane folder <home>/dorvane this gives <home>/craveld-standin/state.json, so a
        // temporary home holds both and two homes never share state. It follows dorvaneDir, which
        // must be set first.
        return QFileInfo(dorvaneDir).dir().filePath(QStringLiteral("craveld-standin/state.json"));
    }
    // Parsing without exceptions turns a missing, empty or half-written file into a discarded
    // value, whose is_object() is false. That lets a test poll this while the daemon is still
    // writing.
    Json savedState() const { return Json::parse(fileBytes(stateFile()).toStdString(), nullptr, false); }

    // This flag is separate from the "running" one that running() collects. Tests wait for this
    // one before they compare the running set or call the node.
    bool connected(const char *name) {
        return daemon->get(QStringLiteral("/state"))["binaries"][name]["connected"].get<bool>();
    }
    QStringList running() {
        QStringList out;
        const Json rows = daemon->get(QStringLiteral("/state"))["binaries"];
        // A row without a "running" field counts as not running.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (it.value().value("running", false)) out << QString::fromStdString(it.key());
        // Sorted, so that it compares equal to the expected lists, which are written in
        // alphabetical order.
        out.sort();
        return out;
    }
    // This returns once the daemon reports the node connected, so the node calls after it have
    // something to answer them. An ASSERT that fails here ends this helper and marks the test
    // failed, but the calling test runs on.
    void startNode() {
        daemon->post(QStringLiteral("/state/binaries/start"), {{"name", "ridovuvi"}});
        ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi"); }));
    }
    int count(const QString &text, const QString &part) { return int(text.count(part)); }

    // Declared first and so destroyed last: the default folder outlives the daemon and the
    // clients.
    TempInstance instance;
    QString dorvaneDir;
    std::unique_ptr<StandinDaemon> daemon;
    std::shared_ptr<OrchestratorRPC> orchestrator;
    std::shared_ptr<RidovuviLive> node;
};

// Each case boots a daemon with its arguments, waits for the expected chains to connect, then
// checks the exact running set, the log line and the stream it went to. No client asks for a
// start, so whatever runs was started by the boot arguments.
TEST_F(StandinSimulationTest, BootArgumentsStartTheNamedChainWithItsLayerOneStackOnceItListens) {
    const struct {
        const char *what;
        QStringList args;
        QStringList running;
        QString logLine;
        // Only errors go to stderr, which readers of the output mark as failures.
        bool onStderr = false;
    } cases[] = {
        {"no boot arguments", {}, {}, QStringLiteral("craveld: started with no boot arguments")},
        {"the frontend's boot",
         {QStringLiteral("--binary=ridovuvi"), QStringLiteral("--force-backend"), QStringLiteral("--owner-pid=4242")},
         {QStringLiteral("bitcoind"), QStringLiteral("enforcer"), QStringLiteral("ridovuvi")},
         QStringLiteral("craveld: started with --binary=ridovuvi --force-backend --owner-pid=4242")},
        {"the chain alone",
         {QStringLiteral("--binary=ridovuvi")},
         {QStringLiteral("bitcoind"), QStringLiteral("enforcer"), QStringLiteral("ridovuvi")},
         QStringLiteral("craveld: started with --binary=ridovuvi")},
        {"a chain the daemon does not know",
         {QStringLiteral("--binary=nosuch"), QStringLiteral("--force-backend")},
         {},
         QStringLiteral("craveld: error: cannot start nosuch: unknown binary \"nosuch\""),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        // A fresh home for each case, because a saved state brings back the chains that were
        // running and would blur the next case's result.
        start(c.args, home.filePath(QStringLiteral("dorvane")));
        // With no chain expected, the poll below succeeds at once. This half second gives a chain
        // started by mistake the time to show up.
        if (c.running.isEmpty()) runEventLoopFor(500);
        ASSERT_TRUE(pollUntil([&] {
            for (const QString &name : c.running)
                if (!connected(name.toLatin1().constData())) return false;
            return true;
        })) << daemon->output().toStdString();
        // The whole set is compared, so a chain too many fails as well as one too few.
        EXPECT_EQ(running(), c.running);
        EXPECT_TRUE(daemon->calls(QStringLiteral("StartWithL1")).empty()) << "started by the daemon itself";
        EXPECT_TRUE(daemon->output().contains(c.logLine)) << daemon->output().toStdString();
        // output() has to hold the line in every case, while errorOutput() may hold it only in the
        // unknown-chain case. An ordinary line on stderr therefore fails here.
        EXPECT_EQ(daemon->errorOutput().contains(c.logLine), c.onStderr)
            << "stderr holds: " << daemon->errorOutput().toStdString();
        // The daemon must be gone before home, which is removed at the end of this pass. The
        // member would otherwise keep it running past its folder.
        daemon.reset();
    }
}

// Wallet, balances, asset, pool, auction and blocks are built up, read back through the clients as
// a baseline, and compared with what a new daemon on the same folder reports. Most expected values
// are that baseline, not constants, so the test holds whatever ids and phrases the daemon makes
// up.
TEST_F(StandinSimulationTest, WalletsBalancesAssetsAndRunningChainsOutliveARestartAndAKill) {
    // The first pass lets the daemon shut down in order. The second kills it, so only what had
    // already reached the disk can come back.
    for (const bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killed" : "stopped");
        QTemporaryDir home;
        start({QStringLiteral("--binary=ridovuvi")}, home.filePath(QStringLiteral("dorvane")));
        ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi"); }));

        const auto made = awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("w"), 0, QString()));
        const QString id = QString::fromStdString(made.wallet_id());
        awaitTask(orchestrator->wallet.updateWalletMetadata(id, QStringLiteral("Savings"), QString()));
        daemon->post(QStringLiteral("/state/wallets/balance"),
                     {{"walletId", id.toStdString()}, {"confirmed", 150'000}});
        daemon->post(QStringLiteral("/state/node/fund"), {{"sats", 100'000'000}});
        awaitTask(node->reserveVelmora(QStringLiteral("Gold")));
        VelmoraRequest gold;
        gold.initialSupply = 5000;
        awaitTask(node->registerVelmora(QStringLiteral("Gold"), gold));
        const QString goldId = blake3Hex(QByteArrayLiteral("Gold"));
        // The pool is put in place through the daemon's own route and not paid for by the wallet:
        // the holdings expected at the end do not subtract its 1000 Gold.
        daemon->post(QStringLiteral("/state/amm/pool"),
                     {{"asset0", "btc"}, {"asset1", goldId.toStdString()}, {"reserve0", 4000}, {"reserve1", 1000}});
        // At the pool's ratio of 4000 to 1000, 400 btc units buy 400 * 1000 / 4000 = 100 Gold, the
        // gain counted in the holdings check at the end.
        awaitTask(node->ammSwap(400, QStringLiteral("btc"), goldId));
        const qint64 height = awaitTask(node->getBlockCount());
        // The auction starts at the block after the current one and offers 100 Gold, which leaves
        // the wallet's holdings when the auction is created.
        DutchAuctionParams auction{height + 1, 10, goldId, 100, QStringLiteral("btc"), 50, 10};
        awaitTask(node->dutchAuctionCreate(auction));
        // Kept to show later that the daemon remembers which addresses it gave out.
        const QString address = awaitTask(node->getSideAddress());
        // Mining is the last change before the baseline is read. It moves the tip, which the kill
        // pass uses to tell when the file on disk is up to date.
        daemon->post(QStringLiteral("/state/sync/mine"), {{"count", 3}});

        const auto before = awaitTask(orchestrator->wallet.listWallets());
        const auto balance = awaitTask(node->getBalance());
        const auto assets = *awaitTask(node->listRidovuvi());
        const auto pool = awaitTask(node->getAmmPoolState(QStringLiteral("btc"), goldId));
        const auto auctions = *awaitTask(node->dutchAuctions());
        const qint64 heightBefore = awaitTask(node->getBlockCount());
        const auto sync = awaitTask(orchestrator->getSyncStatus());
        ASSERT_EQ(before.wallets_size(), 1);
        ASSERT_TRUE(isBip39(QString::fromStdString(before.wallets(0).master_mnemonic())));

        if (kill) {
            // The state goes to disk a moment after each change, not only at shutdown.
            ASSERT_TRUE(pollUntil([&] {
                const Json saved = savedState();
                // The saved tip equals the current one only once the mining has been written. That
                // was the last change, so a file with this tip holds the earlier ones too. Killing
                // before this point could lose them and fail the test at random.
                return saved.is_object() && saved["sync"]["tip"] == sync.mainchain().blocks();
            }));
            ::kill(pid_t(daemon->pid()), SIGKILL);
        }
        // No boot arguments this time: if the chain runs again, it can only be because the saved
        // state says it was running.
        start({}, dorvaneDir);
        EXPECT_TRUE(daemon->output().contains(QStringLiteral("state read back from ") + stateFile()))
            << daemon->output().toStdString();
        EXPECT_FALSE(daemon->errorOutput().contains(QStringLiteral("state read back"))) << "an ordinary line on stderr";

        // The wallet, its phrase and balance, and the chain with its assets, as they were.
        const auto after = awaitTask(orchestrator->wallet.listWallets());
        ASSERT_EQ(after.wallets_size(), 1);
        EXPECT_EQ(after.active_wallet_id(), before.active_wallet_id());
        EXPECT_EQ(after.wallets(0).id(), before.wallets(0).id());
        EXPECT_EQ(after.wallets(0).name(), "Savings");
        EXPECT_EQ(after.wallets(0).master_mnemonic(), before.wallets(0).master_mnemonic());
        EXPECT_EQ(after.wallets(0).created_at(), before.wallets(0).created_at());
        EXPECT_EQ(awaitTask(orchestrator->wallet.getBalance(id)).confirmed_sats(), 150'000);
        // The chain was running: it runs again, without being asked.
        ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi") && connected("bitcoind") && connected("enforcer"); }));
        // Node calls start only here, after the poll has seen the chain connected again.
        EXPECT_EQ(awaitTask(node->getBalance()).totalSats, balance.totalSats);
        const auto assetsAfter = *awaitTask(node->listRidovuvi());
        ASSERT_EQ(assetsAfter.size(), assets.size());
        EXPECT_EQ(assetsAfter[0].hash, goldId);
        const auto poolAfter = awaitTask(node->getAmmPoolState(QStringLiteral("btc"), goldId));
        // Both pools are checked before the lines below dereference them.
        ASSERT_TRUE(poolAfter && pool);
        EXPECT_EQ(poolAfter->reserve0, pool->reserve0);
        EXPECT_EQ(poolAfter->reserve1, pool->reserve1);
        EXPECT_EQ(poolAfter->creationTxid, pool->creationTxid);
        const auto auctionsAfter = *awaitTask(node->dutchAuctions());
        ASSERT_EQ(auctionsAfter.size(), 1u);
        EXPECT_EQ(auctionsAfter[0], auctions[0]);
        // The height neither falls back nor moves on over the restart.
        EXPECT_EQ(awaitTask(node->getBlockCount()), heightBefore);
        EXPECT_EQ(awaitTask(orchestrator->getSyncStatus()).mainchain().blocks(), sync.mainchain().blocks());
        EXPECT_NE(awaitTask(node->getSideAddress()), address) << "no address is handed out twice";
        // 5000 issued, plus 100 from the swap, less 100 offered in the auction, makes 5000. The
        // daemon gives holdings as decimal text, hence the string.
        EXPECT_EQ(daemon->get(QStringLiteral("/state"))["velmora"]["holdings"][goldId.toStdString()],
                  std::to_string(5000 + 100 - 100))
            << "the swap's gain stays, the auction's offer stays in escrow";
        daemon.reset();
    }
}

// Each kind of bad file goes through two starts. A plain start must refuse and leave the file
// alone; a start with --fresh-state must move it aside, begin empty and write a new one. The case
// without a file skips the refusal, since there is nothing to protect.
TEST_F(StandinSimulationTest, AStateFileThatCannotBeUsedStopsTheDaemonOrIsSetAsideWhenToldToStartFresh) {
    // A usable file of a run with a wallet and a running chain, to spoil one part of.
    start({QStringLiteral("--binary=ridovuvi")});
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("w"), 0, QString()));
    // Stopped first, so that the file read next is complete and no longer changing.
    daemon->stop();
    Json spoiled = savedState();
    ASSERT_TRUE(spoiled.is_object());
    // One field is spoiled and the rest stays good, wallet and running chain included. If the
    // daemon loaded the good parts before it met the bad one, the checks for an empty wallet list
    // and no running chain would catch it.
    spoiled["node"]["totalSats"] = "lots";

    const struct {
        const char *what;
        std::optional<QByteArray> file; // none: no file; "<folder>": a folder in its place
        QString logLine;
    } cases[] = {
        {"no file", std::nullopt, QStringLiteral("no saved state at %1: starting fresh")},
        {"not JSON", QByteArrayLiteral("{\"format\": \"craveld-st"), QStringLiteral("is unusable (not JSON: ")},
        {"another program's file", QByteArrayLiteral("{\"format\":\"other\",\"version\":1}"),
         QStringLiteral("is unusable (not a state file of the stand-in): starting fresh")},
        {"a later version", QByteArrayLiteral(R"({"format":"craveld-standin-state","version":99})"),
         QStringLiteral("is unusable (version 99, not 1): starting fresh")},
        {"a part that does not read", QByteArray::fromStdString(spoiled.dump()),
         QStringLiteral("is unusable (node: not an integer text): starting fresh")},
        {"a folder in its place", QByteArrayLiteral("<folder>"), QStringLiteral("is unusable (not a regular file)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        // Set before the first call to stateFile(), which is worked out from it.
        dorvaneDir = home.filePath(QStringLiteral("dorvane"));
        // QFile does not create missing folders, so the one that holds the state file has to exist
        // first.
        QDir().mkpath(QFileInfo(stateFile()).path());
        if (c.file == QByteArrayLiteral("<folder>")) {
            // The inner folder gives the test something to look for after the move, to show that
            // the folder was kept with its contents.
            QDir().mkpath(stateFile() + QStringLiteral("/inside"));
        } else if (c.file) {
            // The file closes at the end of this block, which flushes it before a daemon reads it.
            QFile f(stateFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.file);
        }
        if (c.file) {
            // Unasked, the daemon starts over no file it cannot read, and leaves it as it was.
            StandinDaemon refused(dorvaneDir);
            // The daemon must not come up at all. Its output can still be read after the throw,
            // and has to say why.
            EXPECT_THROW(refused.start(), std::runtime_error);
            EXPECT_TRUE(refused.output().contains(QStringLiteral("not started, so that nothing replaces it")))
                << refused.output().toStdString();
            if (c.file != QByteArrayLiteral("<folder>")) {
                EXPECT_EQ(fileBytes(stateFile()), *c.file);
            }
        }
        start({QStringLiteral("--fresh-state")}, dorvaneDir);
        const QString log = daemon->output();
        // Exactly once: the line is neither missing nor repeated for each part of the state.
        EXPECT_EQ(count(log, QStringLiteral("starting fresh")), 1) << log.toStdString();
        // The "no file" line alone has a place for the path, which differs on each run. The others
        // are matched as they stand.
        EXPECT_TRUE(log.contains(c.logLine.contains(QLatin1String("%1")) ? c.logLine.arg(stateFile()) : c.logLine))
            << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("state read back")));
        // Fresh: no wallet, nothing running, nothing half read.
        EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 0);
        EXPECT_EQ(running(), QStringList());
        // What the file held is kept aside, and a new file is written.
        const QString aside = stateFile() + QStringLiteral(".unreadable");
        if (c.file == QByteArrayLiteral("<folder>")) {
            EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("/inside")));
        } else if (c.file) {
            EXPECT_TRUE(log.contains(QStringLiteral("the file kept as ") + aside)) << log.toStdString();
            // The copy kept aside must match byte for byte, so that nothing of an unreadable file
            // is lost.
            EXPECT_EQ(fileBytes(aside), *c.file);
        } else {
            EXPECT_FALSE(QFileInfo::exists(aside));
        }
        // The new file may appear a moment after the start, so this polls until it reads as JSON.
        ASSERT_TRUE(pollUntil([&] { return savedState().is_object(); }));
        EXPECT_EQ(savedState()["format"], "craveld-standin-state");
        // The mask picks out the read bits of group and others, and both must be unset: the file
        // can hold seed phrases.
        EXPECT_EQ(QFileInfo(stateFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
            << "owner-only";
        daemon.reset();
    }
}

// The store is encrypted, unlocked and restarted twice. Both files are searched for the phrase,
// and both times the password has to bring it back.
TEST_F(StandinSimulationTest, APasswordProtectedStoreIsSavedSealedAndComesBackLockedUntilItsPassword) {
    start();
    const auto made = awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("w"), 0, QString()));
    const QString phrase = QString::fromStdString(made.mnemonic());
    const std::string password = "correct horse battery";
    daemon->post(QStringLiteral("/state/wallets/encrypt"), {{"password", password}});
    // Unlocked before the restart, so the LOCKED state found afterwards comes from the restart and
    // is not just carried over.
    awaitTask(orchestrator->wallet.unlockWallet(QString::fromStdString(password)));
    start();

    const QByteArray saved = fileBytes(stateFile());
    ASSERT_FALSE(saved.isEmpty());
    // One word is searched for, not the whole phrase, so a phrase stored word by word would be
    // found as well.
    EXPECT_FALSE(saved.contains(phrase.section(QLatin1Char(' '), 0, 1).toUtf8()))
        << "no part of the phrase in the clear";
    EXPECT_FALSE(saved.contains(QByteArray::fromStdString(password)));

    const auto status = awaitTask(orchestrator->wallet.getWalletStatus());
    EXPECT_TRUE(status.encrypted());
    EXPECT_EQ(status.state(), walletmanager::v1::WALLET_STATE_LOCKED);
    // While locked, the store shows no wallet at all, not even a name.
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 0);
    // A wrong password is tried first: it has to be refused without spoiling the right one that
    // follows.
    EXPECT_EQ(callOutcome(orchestrator->wallet.unlockWallet(QStringLiteral("wrong"))),
              "unauthenticated: wrong password");
    EXPECT_EQ(callOutcome(orchestrator->wallet.unlockWallet(QString::fromStdString(password))), "ok");
    const auto wallets = awaitTask(orchestrator->wallet.listWallets());
    ASSERT_EQ(wallets.wallets_size(), 1);
    EXPECT_EQ(QString::fromStdString(wallets.wallets(0).master_mnemonic()), phrase);

    // Saved again with the store open: still sealed, and it opens again after the next restart.
    daemon->post(QStringLiteral("/state/wallets/balance"), {{"confirmed", 5}});
    // Stopping writes the state while the store is open, the moment when the phrase is most likely
    // to slip out unsealed.
    daemon->stop();
    EXPECT_FALSE(fileBytes(stateFile()).contains(phrase.section(QLatin1Char(' '), 0, 1).toUtf8()));
    start();
    EXPECT_EQ(callOutcome(orchestrator->wallet.unlockWallet(QString::fromStdString(password))), "ok");
    EXPECT_EQ(QString::fromStdString(awaitTask(orchestrator->wallet.listWallets()).wallets(0).master_mnemonic()),
              phrase);
}

// The same phrases go through both ways of making a wallet, and the table is itself checked
// against isBip39(). Then the phrases the daemon makes are checked, and the node's own seed call.
TEST_F(StandinSimulationTest, SeedPhrasesAreCheckedAsABip39WalletChecksThem) {
    start();
    const QString valid = QString::fromLatin1(kSeedPhrase);
    const QStringList words = valid.split(QLatin1Char(' '));
    // Words are counted from 1 in the message: a bad first word is word 1, a bad last one of
    // twelve is word 12.
    const QString invalidWord = QStringLiteral("invalid mnemonic: word %1 is not in the BIP-39 English word list");
    const struct {
        const char *what;
        QString phrase;
        QString refusal; // empty: taken
        QString stored;
    } cases[] = {
        {"a word not in the list", QStringLiteral("notaword ") + words.mid(1).join(' '), invalidWord.arg(1), {}},
        {"a made-up last word", words.mid(0, 11).join(' ') + QStringLiteral(" zzz"), invalidWord.arg(12), {}},
        {"a checksum that does not match",
         QStringLiteral("abandon ").repeated(12).trimmed(),
         QStringLiteral("invalid mnemonic: the checksum does not match (a word is wrong or out of place)"),
         {}},
        {"two words swapped",
         words.mid(1, 1).join(' ') + ' ' + words[0] + ' ' + words.mid(2).join(' '),
         QStringLiteral("invalid mnemonic: the checksum does not match (a word is wrong or out of place)"),
         {}},
        {"11 words",
         words.mid(0, 11).join(' '),
         QStringLiteral("invalid mnemonic: 11 words; a BIP-39 phrase has 12, 15, 18, 21 or 24"),
         {}},
        {"13 words",
         valid + QStringLiteral(" abandon"),
         QStringLiteral("invalid mnemonic: 13 words; a BIP-39 phrase has 12, 15, 18, 21 or 24"),
         {}},
        {"blanks and capitals around valid words",
         QStringLiteral("  ") + words[0].toUpper() + QStringLiteral("\t ") + words.mid(1).join(QStringLiteral("  ")) +
             QStringLiteral("\n"),
         {},
         valid},
        {"24 words",
         QStringLiteral("abandon ").repeated(23) + QStringLiteral("art"),
         {},
         QStringLiteral("abandon ").repeated(23) + QStringLiteral("art")},
    };
    int wallets = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // This guards the table: a case marked as taken must be valid by the rule above, a refused
        // one invalid. The case with extra blanks and capitals is judged by its stored form, as
        // isBip39() takes only plain phrases.
        EXPECT_EQ(isBip39(c.stored.isEmpty() ? c.phrase : c.stored), c.refusal.isEmpty()) << "the case itself";
        const std::string expected = c.refusal.isEmpty() ? "ok" : "invalid_argument: " + c.refusal.toStdString();
        EXPECT_EQ(callOutcome(orchestrator->wallet.generateWallet(QStringLiteral("core"), 0, QString(), c.phrase)),
                  expected);
        EXPECT_EQ(callOutcome(orchestrator->wallet.createElectrumWallet(QStringLiteral("electrum"), QString(), 0,
                                                                        QString(), c.phrase)),
                  expected);
        // An accepted phrase makes two wallets, one from each call, and the count runs on across
        // cases: after the second accepted one it is 4.
        if (c.refusal.isEmpty()) wallets += 2;
        const auto list = awaitTask(orchestrator->wallet.listWallets());
        ASSERT_EQ(list.wallets_size(), wallets) << "a refused phrase makes no wallet";
        if (!c.refusal.isEmpty()) continue;
        // The last two entries are this case's pair. Each must hold the tidied phrase, in small
        // letters with single blanks, not the text as typed.
        EXPECT_EQ(QString::fromStdString(list.wallets(wallets - 1).master_mnemonic()), c.stored);
        EXPECT_EQ(QString::fromStdString(list.wallets(wallets - 2).master_mnemonic()), c.stored);
    }
    // A refusal never repeats a word of the phrase.
    for (const auto &call : daemon->calls(QStringLiteral("GenerateWallet")))
        if (call.contains("error")) {
            EXPECT_EQ(call["error"]["message"].get<std::string>().find("notaword"), std::string::npos);
        }

    // Phrases the daemon makes are valid, and new each time.
    const auto a = awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("a"), 0, QString()));
    const auto b = awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("b"), 0, QString()));
    EXPECT_TRUE(isBip39(QString::fromStdString(a.mnemonic()))) << a.mnemonic();
    EXPECT_TRUE(isBip39(QString::fromStdString(b.mnemonic())));
    EXPECT_NE(a.mnemonic(), b.mnemonic());
    startNode();
    const auto made = awaitTask(node->callRAW(QStringLiteral("generate_mnemonic")));
    ASSERT_TRUE(made && made->is_string());
    EXPECT_TRUE(isBip39(QString::fromStdString(made->get<std::string>())));
    // "zoo" is in the list, so the refusal is about the number of words. The node words it just as
    // the wallet calls do.
    EXPECT_EQ(callOutcome(node->callRAW(QStringLiteral("set_seed_from_mnemonic"), Json::array({"zoo zoo zoo"}))),
              "invalid_argument: invalid mnemonic: 3 words; a BIP-39 phrase has 12, 15, 18, 21 or 24");
    EXPECT_EQ(callOutcome(node->callRAW(QStringLiteral("set_seed_from_mnemonic"), Json::array({kSeedPhrase}))), "ok");
}

// Each text is tried as the target of a send, an asset transfer and a withdrawal. The first two
// take sidechain addresses, the third takes the parent chain's, and no text in the table suits
// both.
TEST_F(StandinSimulationTest, AddressesAreCheckedAsTheirChainDecodesThem) {
    start();
    startNode();
    // Coins and Gold are handed out first, so that a call with a good address cannot fail for lack
    // of funds.
    daemon->post(QStringLiteral("/state/node/fund"), {{"sats", 100'000'000}});
    daemon->post(QStringLiteral("/state/velmora/grant"), {{"name", "Gold"}, {"amount", 100}});
    const QString gold = blake3Hex(QByteArrayLiteral("Gold"));
    const QString own = awaitTask(node->getSideAddress());
    QString typo = QString::fromLatin1(kSidechainAddress);
    // The replacement always differs from what was there: "x" becomes "y", and anything else
    // becomes "x".
    typo[5] = typo[5] == QLatin1Char('x') ? QLatin1Char('y') : QLatin1Char('x');
    QString mixedCase = QString::fromLatin1(kSignetAddress);
    // Bech32 allows all small or all capital letters but no mix, so this one is refused while the
    // fully capital form in the table is taken.
    mixedCase[3] = mixedCase[3].toUpper();
    const struct {
        QString text;
        bool sidechain;
        bool parent;
    } cases[] = {
        {QString::fromLatin1(kSidechainAddress), true, false},
        {own, true, false},
        {typo, false, false},
        {QStringLiteral("notanaddress"), false, false},
        {QString(), false, false},
        {QString::fromLatin1(kSignetAddress), false, true},
        {QString::fromLatin1(kSignetAddress).toUpper(), false, true},
        {mixedCase, false, false},
        {QString::fromLatin1(kSignetLegacyAddress), false, true},
        {QStringLiteral("tb1pqqqqp399et2xygdj5xreqhjjvcmzhxw4aywxecjdzew6hylgvsesf3hn0c"), false, true},
        {QStringLiteral("tb1qw508d6qejxtdg4y5r3zarvary0c5xw7kxpjzsy"), false, false}, // checksum
        {QStringLiteral("bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t4"), false, false}, // mainnet
        {QStringLiteral(" ") + QString::fromLatin1(kSignetAddress), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The refusal quotes the text as JSON does, so an empty address appears as a pair of
        // quotes.
        const std::string quoted = Json(c.text.toStdString()).dump();
        const qint64 sats = awaitTask(node->getBalance()).totalSats;
        EXPECT_EQ(callOutcome(node->sideSend(c.text, 0.0001)),
                  c.sidechain ? "ok" : "invalid_argument: invalid address: " + quoted + " is not a Ridovuvi address");
        EXPECT_EQ(callOutcome(node->transferVelmora(1, gold, c.text)),
                  c.sidechain ? "ok" : "invalid_argument: invalid address: " + quoted + " is not a Ridovuvi address");
        EXPECT_EQ(callOutcome(node->withdraw(c.text, 5000, 1000, 1000)),
                  c.parent ? "ok"
                           : "invalid_argument: invalid address: " + quoted + " is not a signet Bitcoin address");
        // The balance is compared only when all three calls were refused, since an accepted one
        // spends.
        if (!c.sidechain && !c.parent) {
            EXPECT_EQ(awaitTask(node->getBalance()).totalSats, sats) << "nothing spent";
        }
    }

    // The parent chain is the configured network's.
    daemon->post(QStringLiteral("/state/configs/network"), {{"id", "mainnet"}});
    // The same address was refused in the table above. It is taken now without restarting the
    // node, so the network is looked up when the call is made.
    EXPECT_EQ(
        callOutcome(node->withdraw(QStringLiteral("bc1qw508d6qejxtdg4y5r3zarvary0c5xw7kv8f3t4"), 5000, 1000, 1000)),
        "ok");
    EXPECT_EQ(callOutcome(node->withdraw(QString::fromLatin1(kSignetAddress), 5000, 1000, 1000)),
              "invalid_argument: invalid address: \"" + std::string(kSignetAddress) +
                  "\" is not a mainnet Bitcoin address");
}

// The sample set is checked once for keys that work, then the daemon is started again with the
// same arguments to show that the set is found in the saved state and not added again.
TEST_F(StandinSimulationTest, SampleAssetsPublishKeysTheNodeEncryptsAndDecryptsWithAndARestartAddsNoSecondSet) {
    start({QStringLiteral("--sample-assets"), QStringLiteral("--binary=ridovuvi")});
    ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi"); }));
    const auto assets = *awaitTask(node->listRidovuvi());
    ASSERT_EQ(assets.size(), 3u);
    for (const auto &asset : assets) {
        // Copper is the sample asset without keys, so both a present and an absent key are
        // covered.
        const bool hasKeys = asset.hash != blake3Hex(QByteArrayLiteral("Copper"));
        SCOPED_TRACE(asset.hash.toStdString());
        EXPECT_EQ(asset.details.encryptionPubkey.has_value(), hasKeys);
        EXPECT_EQ(asset.details.signingPubkey.has_value(), hasKeys);
        if (!hasKeys) continue;
        EXPECT_TRUE(asset.details.encryptionPubkey->startsWith(QStringLiteral("enc1")));
        EXPECT_TRUE(asset.details.signingPubkey->startsWith(QStringLiteral("vk1")));
        const QString message = QStringLiteral("meet at the old mill");
        EncryptMsgArgs encrypt;
        encrypt.msg = message;
        encrypt.encryptionPubkey = *asset.details.encryptionPubkey;
        DecryptMsgArgs decrypt;
        // The public key is all that either call is given. Decrypting works only if the node holds
        // the private key that belongs to it.
        decrypt.ciphertext = awaitTask(node->encryptMsg(encrypt));
        decrypt.encryptionPubkey = *asset.details.encryptionPubkey;
        EXPECT_EQ(awaitTask(node->decryptMsg(decrypt)), message);
    }
    // Taken before the restart: a second set of samples would add to the pools or change their
    // reserves.
    const Json pools = daemon->get(QStringLiteral("/state"))["amm"];

    start({QStringLiteral("--sample-assets"), QStringLiteral("--binary=ridovuvi")});
    ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi"); }));
    EXPECT_EQ(awaitTask(node->listRidovuvi())->size(), 3u);
    EXPECT_EQ(daemon->get(QStringLiteral("/state"))["amm"], pools);
    EXPECT_EQ(awaitTask(node->dutchAuctions())->size(), 3u);
    // The keys still open what was sealed to them before.
    EncryptMsgArgs encrypt;
    encrypt.msg = QStringLiteral("again");
    // The asset list dates from before the restart, so the new daemon has to know the old key to
    // decrypt. The first asset must be one with keys, as its key is read without a check.
    encrypt.encryptionPubkey = *assets[0].details.encryptionPubkey;
    DecryptMsgArgs decrypt;
    decrypt.ciphertext = awaitTask(node->encryptMsg(encrypt));
    decrypt.encryptionPubkey = encrypt.encryptionPubkey;
    EXPECT_EQ(awaitTask(node->decryptMsg(decrypt)), QStringLiteral("again"));
}

} // namespace
