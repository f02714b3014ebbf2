// What every part of the program answers about each known executable: the
// JSON key, the console's tools, the public tip key, the sync state's kind,
// the status row it follows, its folders and log, the lists it is in. One
// snapshot, so a change of any of these facts shows as a reviewed diff.

#include "core/config/BinaryJson.h"
#include "core/config/BinaryLists.h"
#include "core/config/KnownBinaries.h"
#include "core/config/KnownChains.h"
#include "core/console/CLIConsole.h"
#include "core/interfaces/BitcoinDataDirSource.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/interfaces/SidechainRPC.h"
#include "core/paths/BinaryPaths.h"
#include "core/paths/BinaryStaging.h"
#include "core/providers/chain/BackendStateProvider.h"
#include "core/providers/chain/SyncProvider.h"
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/FakeBinaryList.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/TempEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace chain_facts {

// The order here is the order of the snapshot's sections, so moving an entry changes the file as
// much as changing a fact does. A type absent from this list gets no section.
const BinaryType kAllTypes[] = {
    BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_DORVANED, BINARY_TYPE_CRAVELD,  BINARY_TYPE_PELLIXD,
    BINARY_TYPE_GRPCURL,  BINARY_TYPE_KALVO,    BINARY_TYPE_CALBRYS,  BINARY_TYPE_RIDOVUVI, BINARY_TYPE_HESTRIN,
    BINARY_TYPE_ZERITH,   BINARY_TYPE_TRAVISO,  BINARY_TYPE_PELLIX,   BINARY_TYPE_JANTRO,   BINARY_TYPE_ULVEE,
};

// The daemon names a status row may carry.
const char *const kRowNames[] = {"bitcoind", "enforcer", "dorvane", "dorvaned", "craveld", "pellixd",
                                 "grpcurl",  "kalvo",    "calbrys", "ridovuvi", "hestrin", "zerith",
                                 "traviso",  "pellix",   "jantro",  "ulvee",    "mystery"};

// One object answers both interfaces, so the code under test sees a single consistent
// configuration. Tests switch the network by assigning `net`.
struct FakeBitcoinConf : BitcoinNetworkInfo, BitcoinDataDirSource {
    BitcoinNetwork net = BITCOIN_NETWORK_SIGNET;
    BitcoinNetwork network() const override { return net; }
    QString ysselNetworkId() const override { return QString(); }
    QString ysselExplorerHost() const override { return QString(); }
    // With no detected folder, nothing found on the machine running the test can enter the
    // snapshot.
    std::optional<QString> detectedDataDir() const override { return std::nullopt; }
};

// A dash means there is no value; an empty text would print as nothing, so the two stay
// distinguishable.
QString orNone(const std::optional<QString> &text) { return text ? *text : QStringLiteral("-"); }

// An exception is recorded as an answer too: its message lands in the snapshot, so a function that
// starts or stops throwing for some executable shows up as a difference instead of ending the
// test.
template <class F>
QString answerOf(F f) {
    try {
        return f();
    } catch (const std::exception &e) {
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
}

// Keeps the list's order, so a reordering is visible in the snapshot as well.
QString classNames(const QList<BinaryPtr> &list) {
    QStringList names;
    for (const BinaryPtr &b : list) names << b->className();
    return names.join(QLatin1Char(' '));
}

class ChainFactsTest : public ProviderTest {
protected:
    // The base class prepares its state first, and the fake is then registered under both
    // interfaces. Fixing `HOME` and unsetting the other two variables keeps the paths the same on
    // every machine.
    void SetUp() override {
        ProviderTest::SetUp();
        setSidechainApp(false);
        conf = std::make_shared<FakeBitcoinConf>();
        locator().registerSingleton<BitcoinNetworkInfo>(conf);
        locator().registerSingleton<BitcoinDataDirSource>(conf);
        env.unset("DORVANE_HOME");
        env.unset("USERPROFILE");
        env.set("HOME", QStringLiteral("/home/u"));
    }
    void TearDown() override {
        setSidechainApp(false);
        ProviderTest::TearDown();
    }

    // Gives one line per network. The network is switched before the three path functions are
    // called, as they may answer differently for each.
    QString pathFacts(const Binary &b) {
        QStringList lines;
        for (BitcoinNetwork n : {BITCOIN_NETWORK_SIGNET, BITCOIN_NETWORK_MAINNET, BITCOIN_NETWORK_REGTEST}) {
            conf->net = n;
            // The network's enum name is cut down to its last part, so `BITCOIN_NETWORK_SIGNET`
            // prints as "signet".
            lines << QStringLiteral("  %1: appdir=%2 datadirNetwork=%3 log=%4")
                         .arg(bitcoinNetworkName(n).remove(QStringLiteral("BITCOIN_NETWORK_")).toLower(),
                              answerOf([&] { return appdir(b); }), answerOf([&] { return datadirNetwork(b); }),
                              answerOf([&] { return logPath(b); }));
        }
        // Back to the default network, so the facts gathered after this do not depend on the last
        // one in the loop.
        conf->net = BITCOIN_NETWORK_SIGNET;
        return lines.join(QLatin1Char('\n'));
    }

    std::shared_ptr<FakeBitcoinConf> conf;
    ScopedEnv env;
};

// Points into the source tree, so an update rewrites the file that is under version control.
QString snapshotPath() { return sourcePath(QStringLiteral("tests/core/config/fixtures/chain_facts.txt")); }

TEST_F(ChainFactsTest, MatchTheReviewedSnapshot) {
    // The sync state of every sidechain kind, each at its own height.
    SyncProvider sync(SyncConnection{QStringLiteral("Ridovuvi")});
    WatchSyncStatusResponse frame;
    for (int kind = SidechainType_MIN; kind <= SidechainType_MAX; ++kind) {
        // Enum numbers may have gaps between the smallest and the largest, and the unspecified
        // kind is no sidechain.
        if (!SidechainType_IsValid(kind) || kind == SIDECHAIN_TYPE_UNSPECIFIED) continue;
        auto *s = frame.mutable_status()->add_sidechains();
        s->set_type(SidechainType(kind));
        // Every kind gets a height of its own, for example 103 for kind 3, so a lookup that
        // reaches the wrong kind prints a different number.
        s->mutable_sync()->set_blocks(100 + kind);
    }
    sync.applyWatchFrame(frame);

    // Which descriptor each status row's file facts reach.
    QList<BinaryPtr> defaults;
    for (BinaryType t : kAllTypes) defaults << defaultBinaryFor(t);
    const auto list = FakeBinaryList::registerNew(defaults);
    // The frames below are handed to the provider directly, so no server has to answer at this
    // address.
    BackendStateProvider backend(std::make_shared<OrchestratorRPC>("127.0.0.1", 1));

    QStringList parts;
    for (BinaryType t : kAllTypes) {
        const BinaryPtr b = defaultBinaryFor(t);
        QStringList lines;
        lines << b->className() + QStringLiteral(" (") + binaryTypeName(t) + QLatin1Char(')');
        lines << QStringLiteral("  jsonKey=") + answerOf([&] { return binaryTypeToJsonKey(t); });
        QStringList clis;
        // Each tool is written as tool@daemon, which records both the tools of a type and the
        // daemon each one talks to.
        for (const QString &cli : CLIConsole::clisFor(t))
            clis << cli + QStringLiteral("@") + CLIConsole::daemonNameOf(cli);
        lines << QStringLiteral("  clis=[%1] tipKey=%2")
                     .arg(clis.join(QLatin1Char(' ')), orNone(SidechainRPC::chainTipKey(t)));
        const std::optional<SyncInfo> info = sync.sidechainSyncInfo(*b);
        lines << QStringLiteral("  syncBlocks=%1").arg(info ? QString::number(info->blocks) : QStringLiteral("-"));
        // If the conversion refuses an executable by throwing, that refusal is the recorded fact.
        lines << QStringLiteral("  fromBinary=") + answerOf([&] { return Sidechain::fromBinary(*b)->className(); });
        const DesktopApp app = knownChain(t).desktopApp;
        // The application id is looked up only when there is an executable name, as
        // `app.executable` may be null.
        lines << QStringLiteral("  desktopApp=%1 applicationId=%2")
                     .arg(orNone(knownChainText(app.executable)),
                          app.executable ? orNone(knownApplicationId(QString::fromLatin1(app.executable)))
                                         : QStringLiteral("-"));
        lines << pathFacts(*b);
        parts << lines.join(QLatin1Char('\n'));
    }

    QStringList rows;
    for (const char *name : kRowNames) {
        // The counter is read before each row and subtracted afterwards, so the number in brackets
        // is the updates caused by this row alone.
        const int before = list->updates;
        BinaryStatusMsg row;
        row.set_name(name);
        // The path serves as a marker: it contains the row's name, so the descriptor that ends up
        // with it is the one the row reached. Paths left by earlier rows differ and cannot match,
        // not even `/bin/dorvane` and `/bin/dorvaned`.
        row.set_binary_path(std::string("/bin/") + name);
        WatchBinariesResponse f;
        *f.add_binaries() = row;
        backend.applyWatchFrame(f);
        // The dash remains when no descriptor took the path. If several did, the last in the list
        // is named.
        QString reached = QStringLiteral("-");
        for (const BinaryPtr &b : list->list)
            if (b->metadata().binaryPath == QStringLiteral("/bin/") + QString::fromLatin1(name))
                reached = b->className();
        rows << QStringLiteral("  %1 -> %2 (%3)").arg(QString::fromLatin1(name), reached).arg(list->updates - before);
    }
    parts << QStringLiteral("status rows:\n") + rows.join(QLatin1Char('\n'));

    QStringList clis;
    for (const QString &cli : CLIConsole::clisFor(std::nullopt)) clis << cli;
    parts << QStringLiteral("lists:\n  core: %1\n  sidechains: %2\n  staged: %3\n  clis: %4\n  confFile: %5")
                 .arg(classNames(coreBinaries()), classNames(sidechainBinaries()), classNames(allBinaries()),
                      clis.join(QLatin1Char(' ')), answerOf([] { return confFile(BitcoinCore()); }));

    const QString actual = parts.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
    // The variable only has to be set; its value is not looked at. The comparison still runs
    // afterwards, against the file just written.
    if (qEnvironmentVariableIsSet("UPDATE_SNAPSHOTS")) {
        // `out` closes at the end of this block, which flushes the text to disk before the same
        // file is opened for reading.
        QFile out(snapshotPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual.toUtf8());
    }
    QFile in(snapshotPath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing snapshot; run with UPDATE_SNAPSHOTS=1 and review it";
    // Compared as standard strings, which GoogleTest prints readably, with a line-by-line
    // difference for text of several lines.
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

} // namespace chain_facts
