/*
 * Checks which arguments a BitcoindConnection hands out for starting the node, and when a one-shot
 * reindex request is used up. The fixture fills the service locator with a fake configuration on
 * signet and a fake binary list, and each reading goes through a new connection. The extra
 * arguments live on the shared descriptor, so the tests set them there, call onStartedWith with a
 * list of arguments, and then look at both the descriptor and the provider's list.
 */
#include "core/rpcs/clients/BitcoindConnection.h"

#include "core/config/KnownBinaries.h"
#include "core/paths/BinaryPaths.h"
#include "core/utils/Errors.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DebugLogFile.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/FakeBitcoinConf.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

class BitcoindArgs : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before anything is registered, so a service left by an earlier test cannot
        // answer here.
        locator().reset();
        log.registerInLocator();
        conf = FakeBitcoinConf::registerNew(BITCOIN_NETWORK_SIGNET);
        core = defaultBinaryFor(BINARY_TYPE_BITCOIND);
        // The node must stay last, at index 1: the tests below reach it by list->list[1] and by
        // removeLast().
        list = FakeBinaryList::registerNew({defaultBinaryFor(BINARY_TYPE_ENFORCER), core});
    }
    void TearDown() override { locator().reset(); }

    QStringList args() { return awaitTask(BitcoindConnection().binaryArgs()); }
    QString confPath() { return confFile(BitcoinCore()); }

    TempInstance instance;
    DebugLogFile log;
    std::shared_ptr<FakeBitcoinConf> conf;
    BinaryPtr core;
    std::shared_ptr<FakeBinaryList> list;
};

TEST_F(BitcoindArgs, AMissingConfFileIsReloadedAndStillNamedFirst) {
    const QString path = confPath();
    ASSERT_FALSE(QFileInfo::exists(path));
    core->setExtraBootArgs({QStringLiteral("-txindex")});
    EXPECT_EQ(args(), (QStringList{QStringLiteral("-conf=") + path, QStringLiteral("-txindex")}));
    EXPECT_EQ(conf->loads, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("level=warning msg=\"Config file missing (") + path +
                             QStringLiteral("), reloading the configuration from the orchestrator\"")));

    // Present: no reload, no warning.
    QDir().mkpath(QFileInfo(path).path());
    // Opening for writing creates an empty file, and existence is all that counts here; the
    // temporary QFile closes it at the end of the statement.
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_EQ(args().first(), QStringLiteral("-conf=") + path);
    EXPECT_EQ(conf->loads, 1);
}

// Reading the list (the chain settings dialog does) spends nothing; a start
// that stayed up spends the first request, a failed start (no call) none.
TEST_F(BitcoindArgs, AReindexRequestIsSpentOnlyByAStartThatUsedIt) {
    // -reindex stands twice with the longer -reindex-chainstate between, to show that one start
    // takes one entry and that a shared prefix is no match.
    const QStringList extras = {QStringLiteral("-reindex"), QStringLiteral("-reindex-chainstate=1"),
                                QStringLiteral("-txindex"), QStringLiteral("-reindex")};
    core->setExtraBootArgs(extras);
    const QStringList first = args();
    // mid(1) skips the -conf= entry, which stands first.
    EXPECT_EQ(first.mid(1), extras);
    EXPECT_EQ(args(), first) << "a second reading keeps the request for the start";
    EXPECT_EQ(list->updates, 0);

    BitcoindConnection connection;
    connection.onStartedWith(QStringList{QStringLiteral("-txindex")});
    EXPECT_EQ(core->extraBootArgs(), extras) << "a start without the request spends nothing";

    connection.onStartedWith(first);
    const QStringList rest = {QStringLiteral("-reindex-chainstate=1"), QStringLiteral("-txindex"),
                              QStringLiteral("-reindex")};
    // Only the first entry, matched by its whole key, on the object and in the provider's list.
    EXPECT_EQ(core->extraBootArgs(), rest);
    EXPECT_EQ(list->updates, 1);
    // The list now holds a new object, while core was changed as well; whoever keeps the old
    // pointer no longer holds the list's entry.
    EXPECT_NE(list->list[1], core);
    EXPECT_EQ(list->list[1]->extraBootArgs(), rest);

    // A request with a value has the same key.
    const BinaryPtr current = list->list[1];
    // Cut at the equals sign, -reindex=1 has the key -reindex and is spent; -reindex-chainstate=1
    // has another key and stays.
    current->setExtraBootArgs({QStringLiteral("-reindex=1"), QStringLiteral("-reindex-chainstate=1")});
    connection.onStartedWith(args());
    EXPECT_EQ(list->list[1]->extraBootArgs(), QStringList{QStringLiteral("-reindex-chainstate=1")});
}

TEST_F(BitcoindArgs, ConfTroubleCostsOnlyTheConfEntry) {
    core->setExtraBootArgs({QStringLiteral("-txindex")});
    locator().unregister<BitcoinDataDirSource>(); // the folder rules cannot run
    // Without the -conf= entry the extras are the whole list.
    EXPECT_EQ(args(), QStringList{QStringLiteral("-txindex")});
    EXPECT_TRUE(log.contains(QStringLiteral("level=warning msg=\"could not read conf file to get core binary args: ")));
}

TEST_F(BitcoindArgs, WithoutABitcoinCoreDescriptorItFails) {
    list->list.removeLast();
    EXPECT_THROW(args(), StateError);
}

TEST(BitcoindConnection, TheBalanceIsAlwaysRefused) {
    BitcoindConnection c;
    EXPECT_EQ(c.binaryType(), BINARY_TYPE_BITCOIND);
    try {
        awaitTask(c.balance());
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "use orchestrator.bitcoind wallet RPCs");
    }
}

} // namespace
