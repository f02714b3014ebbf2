/*
 * Checks which Linux paths are worked out for a binary's data folder, log, configuration file and
 * executable, and what a found executable leaves in the metadata. The functions under test get the
 * network and settings through the service locator and the home folder from environment variables,
 * so the fixture registers fakes and sets the variables before each test. Tests that only compare
 * paths use the made-up home /home/u; those that depend on files call useTempHome or, for
 * executables, use an app folder inside the temporary one. Expected paths follow from signet
 * unless a test changes the network.
 */
#include "core/config/KnownBinaries.h"
#include "core/interfaces/BitcoinDataDirSource.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/interfaces/EnforcerConfSource.h"
#include "core/interfaces/SidechainConfSource.h"
#include "core/paths/BinaryDownload.h"
#include "core/paths/BinaryPaths.h"
#include "core/utils/Errors.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace orchestrator::v1;

namespace {

// Stands in for the Bitcoin configuration provider, under both types it is read by.
struct FakeBitcoinConf : BitcoinNetworkInfo, BitcoinDataDirSource {
    BitcoinNetwork net = BITCOIN_NETWORK_SIGNET;
    // Both an absent value and a null string can be given; a null string is treated as no folder
    // found.
    std::optional<QString> detected;
    BitcoinNetwork network() const override { return net; }
    QString ysselNetworkId() const override { return QString(); }
    QString ysselExplorerHost() const override { return QString(); }
    std::optional<QString> detectedDataDir() const override { return detected; }
};

// One template serves both the enforcer's and the sidechain's settings source. getCliArgs carries
// no override, so the template also compiles for a base that does not declare it.
template <class Base>
struct FakeSettings : Base {
    QMap<QString, QString> settings;
    std::optional<QString> getSetting(const QString &key) const override {
        // A missing key has to be nullopt: value() would return a null string for it, which would
        // pass for a setting that is present but empty.
        if (!settings.contains(key)) return std::nullopt;
        return settings.value(key);
    }
    // Only the enforcer's source has a command line; the folder rules never read it.
    QStringList getCliArgs() const { return {}; }
};

class BinaryPathsTest : public ::testing::Test {
protected:
    // One object is registered under both interfaces, so a change through conf_ reaches the
    // network and the data folder lookups alike. DORVANE_HOME and USERPROFILE are unset because
    // values from the machine running the tests could otherwise decide the home folder.
    void SetUp() override {
        locator().reset();
        setSidechainApp(false);
        conf_ = std::make_shared<FakeBitcoinConf>();
        locator().registerSingleton<BitcoinNetworkInfo>(conf_);
        locator().registerSingleton<BitcoinDataDirSource>(conf_);
        env_.unset("DORVANE_HOME");
        env_.unset("USERPROFILE");
        env_.set("HOME", QStringLiteral("/home/u"));
    }
    void TearDown() override {
        locator().reset();
        setSidechainApp(false);
    }

    // Uses a real folder as HOME, for the cases that look at files.
    QString useTempHome() {
        env_.set("HOME", home_.path());
        return home_.path();
    }

    // Creates a one-byte file along with its parent folders. A failing ASSERT only leaves this
    // function, so the calling test goes on and usually fails at its own check. The executable bit
    // is added to the permissions the file already has.
    static void touch(const QString &path, bool executable = false) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("x");
        f.close();
        if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    std::shared_ptr<FakeBitcoinConf> conf_;
    ScopedEnv env_;
    QTemporaryDir home_;
};

TEST_F(BinaryPathsTest, DataFoldersFollowTheNetworkAndHome) {
    // Bitcoin Core uses .bitcoin on mainnet and .yssel elsewhere, with a subfolder for signet and
    // testnet but none for yssel. Ridovuvi keeps one folder on the networks tried, while Dorvane
    // gets a subfolder named after the network, even for the unknown one.
    const struct {
        BinaryPtr binary;
        BitcoinNetwork network;
        const char *expected;
    } cases[] = {
        {std::make_shared<BitcoinCore>(), BITCOIN_NETWORK_SIGNET, "/home/u/.yssel/signet"},
        {std::make_shared<BitcoinCore>(), BITCOIN_NETWORK_MAINNET, "/home/u/.bitcoin"},
        {std::make_shared<BitcoinCore>(), BITCOIN_NETWORK_YSSEL, "/home/u/.yssel"},
        {std::make_shared<BitcoinCore>(), BITCOIN_NETWORK_TESTNET, "/home/u/.yssel/testnet"},
        {std::make_shared<Ridovuvi>(), BITCOIN_NETWORK_SIGNET, "/home/u/.local/share/plain_ridovuvi"},
        {std::make_shared<Ridovuvi>(), BITCOIN_NETWORK_MAINNET, "/home/u/.local/share/plain_ridovuvi"},
        {std::make_shared<Ridovuvi>(), BITCOIN_NETWORK_REGTEST, "/home/u/.local/share/plain_ridovuvi"},
        {std::make_shared<Dorvane>(), BITCOIN_NETWORK_REGTEST, "/home/u/.local/share/dorvane/regtest"},
        {std::make_shared<Dorvane>(), BITCOIN_NETWORK_UNKNOWN, "/home/u/.local/share/dorvane/unknown"},
        {std::make_shared<Ulvee>(), BITCOIN_NETWORK_REGTEST, "/home/u/ulvee/regtest"},
        {std::make_shared<Ulvee>(), BITCOIN_NETWORK_YSSEL, "/home/u/ulvee"},
        {std::make_shared<Enforcer>(), BITCOIN_NETWORK_SIGNET, "/home/u/.local/share/wardline_enforcer"},
    };
    for (const auto &c : cases) {
        // The network is not an argument of datadirNetwork; it is read from the registered source,
        // so it must be set before the call.
        conf_->net = c.network;
        EXPECT_EQ(datadirNetwork(*c.binary), QString::fromLatin1(c.expected))
            << c.binary->className().toStdString() << " on " << bitcoinNetworkName(c.network).toStdString();
    }
}

TEST_F(BinaryPathsTest, HomeComesFromOverrideThenHomeThenUserProfile) {
    // HOME is still /home/u at this point, so the result shows that the override wins.
    env_.set("DORVANE_HOME", QStringLiteral("/srv/h"));
    EXPECT_EQ(appdir(Ridovuvi()), QStringLiteral("/srv/h/.local/share"));
    // Bitcoin Core's folders hang directly off the home folder, not off .local/share.
    EXPECT_EQ(appdir(BitcoinCore()), QStringLiteral("/srv/h"));

    // Both earlier sources have to go before USERPROFILE is consulted.
    env_.unset("DORVANE_HOME");
    env_.unset("HOME");
    env_.set("USERPROFILE", QStringLiteral("/profiles/u"));
    EXPECT_EQ(appdir(Ridovuvi()), QStringLiteral("/profiles/u/.local/share"));

    env_.unset("USERPROFILE");
    try {
        appdir(Ridovuvi());
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "unable to determine HOME location");
    }
}

TEST_F(BinaryPathsTest, RootDirRefusesFoldersThatDifferPerNetwork) {
    // Without a network there is no single answer for Bitcoin Core, so the call throws and names
    // the distinct folders.
    try {
        rootDir(BitcoinCore());
        ADD_FAILURE();
    } catch (const StateError &e) {
        EXPECT_STREQ(e.what(), "rootDirDefault() called on Bitcoin Core but directories differ per network: "
                               "{.yssel, .bitcoin}. Use rootDir(network) instead.");
    }
    EXPECT_EQ(rootDir(Kalvo()), QStringLiteral("/home/u/.local/share/kalvo"));

    // The same macOS-only map on all networks passes the check for differing folders, so the call
    // gets as far as the missing Linux entry and fails there.
    BinaryArgs noLinux;
    OsMap mac;
    mac.insert(OS::MacOS, QStringLiteral("Kalvo"));
    noLinux.directories = std::make_shared<DirectoryConfig>(DirectoryConfig{allNetworks(mac)});
    try {
        rootDir(Kalvo(noLinux));
        ADD_FAILURE();
    } catch (const StateError &e) {
        EXPECT_STREQ(e.what(), "unsupported operating system or network, subdir is empty: linux");
    }
}

TEST_F(BinaryPathsTest, ConfiguredAndDetectedFoldersTakePrecedence) {
    conf_->detected = QStringLiteral("/data/yssel");
    // datadir() leaves out the network subfolder that datadirNetwork() adds, hence .yssel and not
    // .yssel/signet below.
    EXPECT_EQ(datadir(BitcoinCore()), QStringLiteral("/data/yssel"));
    // A detected folder that is null is ignored, unlike the empty enforcer setting further down,
    // which is returned as it is.
    conf_->detected = QString();
    EXPECT_EQ(datadir(BitcoinCore()), QStringLiteral("/home/u/.yssel"));

    auto enforcer = std::make_shared<FakeSettings<EnforcerConfSource>>();
    locator().registerSingleton<EnforcerConfSource>(enforcer);
    // Having a settings source is not enough; without a datadir key the default folder still
    // applies.
    EXPECT_EQ(datadir(Enforcer()), QStringLiteral("/home/u/.local/share/wardline_enforcer"));
    enforcer->settings.insert(QStringLiteral("datadir"), QStringLiteral("/data/enforcer"));
    EXPECT_EQ(datadir(Enforcer()), QStringLiteral("/data/enforcer"));
    enforcer->settings.insert(QStringLiteral("datadir"), QString());
    EXPECT_EQ(datadir(Enforcer()), QString()); // present, even when empty

    auto sidechain = std::make_shared<FakeSettings<SidechainConfSource>>();
    sidechain->settings.insert(QStringLiteral("datadir"), QStringLiteral("/data/chain"));
    // The sidechain source exists but is not registered yet, so the default folder is expected.
    // This check has to stay ahead of the registration.
    EXPECT_EQ(datadir(Ridovuvi()), QStringLiteral("/home/u/.local/share/plain_ridovuvi"));
    locator().registerSingleton<SidechainConfSource>(sidechain);
    EXPECT_EQ(datadir(Ridovuvi()), QStringLiteral("/data/chain"));
    // Craveld is not a sidechain and ignores the sidechain's datadir setting.
    EXPECT_EQ(datadir(Craveld()), QStringLiteral("/home/u/.local/share/craveld"));

    // The sidechain settings may be missing, but the two Bitcoin sources may not: Bitcoin Core
    // needs the data folder source, and Craveld fails once the network source is gone too.
    locator().unregister<BitcoinDataDirSource>();
    EXPECT_THROW(datadir(BitcoinCore()), ServiceLocator::NotRegistered);
    locator().unregister<BitcoinNetworkInfo>();
    EXPECT_THROW(datadir(Craveld()), ServiceLocator::NotRegistered);
}

TEST_F(BinaryPathsTest, FixedLogFiles) {
    EXPECT_EQ(logPath(BitcoinCore()), QStringLiteral("/home/u/.yssel/signet/debug.log"));
    conf_->detected = QStringLiteral("/data/btc");
    // The network subfolder is added to a detected folder just as it is to the default one.
    EXPECT_EQ(logPath(BitcoinCore()), QStringLiteral("/data/btc/signet/debug.log"));
    EXPECT_EQ(logPath(Dorvane()), QStringLiteral("/home/u/.local/share/dorvane/dorvane.log"));
    EXPECT_EQ(logPath(Ulvee()), QStringLiteral("/home/u/ulvee/signet/debug.log"));
    EXPECT_EQ(logPath(Craveld()), QStringLiteral("/home/u/.local/share/craveld/craveld.log"));
    // A binary without a log of its own gives an empty string, not an error.
    EXPECT_EQ(logPath(GRPCurl()), QString());
}

// The version folder is chosen first and the log inside it second, so a later date in an older
// version does not count. With no log to be found, the answer is the path of unknown.log, whether
// or not that file exists.
TEST_F(BinaryPathsTest, SidechainLogIsTheNewestVersionsNewestFile) {
    const QString home = useTempHome();
    const QString logs = home + QStringLiteral("/.local/share/plain_ridovuvi/logs");
    EXPECT_EQ(logPath(Ridovuvi()), logs + QStringLiteral("/unknown.log"));

    // Versions compare number by number: 0.10 is newer than 0.9.1 although it sorts earlier as
    // text, and v0.10.0 comes ahead of v0.10. The folder named other has no v in front and is
    // passed over.
    for (const char *v : {"v0.9.1", "v0.10", "v0.10.0", "other"}) QDir().mkpath(logs + QLatin1Char('/') + v);
    touch(logs + QStringLiteral("/v0.9.1/2030-01-01.log"));
    EXPECT_EQ(logPath(Ridovuvi()), logs + QStringLiteral("/unknown.log")) << "newest version folder has no log";

    // The 2025-01-03 file is newer by name but is not a .log, and the 2026 log lies in v0.10, so
    // the expected file is 2025-01-02.log in v0.10.0.
    touch(logs + QStringLiteral("/v0.10.0/2025-01-01.log"));
    touch(logs + QStringLiteral("/v0.10.0/2025-01-02.log"));
    touch(logs + QStringLiteral("/v0.10.0/2025-01-03.txt"));
    touch(logs + QStringLiteral("/v0.10/2026-01-01.log"));
    EXPECT_EQ(logPath(Ridovuvi()), logs + QStringLiteral("/v0.10.0/2025-01-02.log"));

    // A folder that starts with v but has no number after it is an error, whereas one without the
    // v was simply ignored.
    QDir().mkpath(logs + QStringLiteral("/vX"));
    EXPECT_THROW(logPath(Ridovuvi()), FormatError);
}

TEST_F(BinaryPathsTest, EnforcerLogIsTheNewestDatedOneOfTheNetwork) {
    const QString home = useTempHome();
    const QString base = home + QStringLiteral("/.local/share/wardline_enforcer");
    EXPECT_EQ(logPath(Enforcer()), base + QStringLiteral("/wardline_enforcer.log"));

    // The network is signet, so a regtest log is not used even though its date is the latest.
    touch(base + QStringLiteral("/bitcoin/regtest/logs/wardline_enforcer.log.2030-01-01.1"));
    EXPECT_EQ(logPath(Enforcer()), base + QStringLiteral("/wardline_enforcer.log")) << "another network's log";

    // Folder names are matched by their beginning: signet_custom counts as a signet folder.
    touch(base + QStringLiteral("/bitcoin/signet_custom/logs/wardline_enforcer.log.2025-01-02.1"));
    EXPECT_EQ(logPath(Enforcer()),
              base + QStringLiteral("/bitcoin/signet_custom/logs/wardline_enforcer.log.2025-01-02.1"));

    // Candidates from the shared logs folder and the network folders are compared together, by
    // date and then by counter as a number. So .10 beats .9 and the .1 above, 99 on the day before
    // loses, and 2025-01-03 is left out because it has no counter.
    touch(base + QStringLiteral("/logs/wardline_enforcer.log.2025-01-02.10"));
    touch(base + QStringLiteral("/logs/wardline_enforcer.log.2025-01-02.9"));
    touch(base + QStringLiteral("/logs/wardline_enforcer.log.2025-01-01.99"));
    touch(base + QStringLiteral("/logs/wardline_enforcer.log.2025-01-03"));
    EXPECT_EQ(logPath(Enforcer()), base + QStringLiteral("/logs/wardline_enforcer.log.2025-01-02.10"));

    conf_->net = BITCOIN_NETWORK_YSSEL;
    touch(base + QStringLiteral("/yssel-2/mainnet/logs/wardline_enforcer.log.2025-02-01.1"));
    // Here yssel-2/mainnet belongs to yssel, and its February log beats the January ones in the
    // shared folder.
    EXPECT_EQ(latestEnforcerLog(base, BITCOIN_NETWORK_YSSEL),
              base + QStringLiteral("/yssel-2/mainnet/logs/wardline_enforcer.log.2025-02-01.1"));
    // The unknown network has no folder of its own, so only the shared logs folder is considered
    // and the February log is not seen.
    EXPECT_EQ(latestEnforcerLog(base, BITCOIN_NETWORK_UNKNOWN),
              base + QStringLiteral("/logs/wardline_enforcer.log.2025-01-02.10"));
    // A base folder that does not exist gives no result instead of an error.
    EXPECT_FALSE(latestEnforcerLog(home + QStringLiteral("/nowhere"), BITCOIN_NETWORK_SIGNET).has_value());
}

TEST_F(BinaryPathsTest, ConfFileFallsBackToTheDaemonsCopy) {
    const QString home = useTempHome();
    // Neither file exists yet; the daemon's copy is returned as a path without a check that it is
    // there.
    EXPECT_EQ(confFile(BitcoinCore()), home + QStringLiteral("/.local/share/dorvane/dorvane-bitcoin.conf"));
    touch(home + QStringLiteral("/.yssel/bitcoin.conf"));
    EXPECT_EQ(confFile(BitcoinCore()), home + QStringLiteral("/.yssel/bitcoin.conf"));

    // Mainnet looks for Bitcoin/bitcoin.conf under the home folder, so the .yssel file created
    // above no longer counts and the answer falls back again.
    conf_->net = BITCOIN_NETWORK_MAINNET;
    EXPECT_EQ(confFile(BitcoinCore()), home + QStringLiteral("/.local/share/dorvane/dorvane-bitcoin.conf"));
    touch(home + QStringLiteral("/Bitcoin/bitcoin.conf"));
    EXPECT_EQ(confFile(BitcoinCore()), home + QStringLiteral("/Bitcoin/bitcoin.conf"));
}

// ---- Executable lookup ----

class ExecutableLookup : public BinaryPathsTest {
protected:
    // Binaries are passed as plain values for short calls; copyWith() without arguments supplies
    // the shared pointer that resolveBinaryPath takes.
    QString resolve(const Binary &b) { return awaitTask(resolveBinaryPath(b.copyWith(), appDir_)); }
    QString bin(const QString &rel) { return appDir_ + QStringLiteral("/assets/bin/") + rel; }

    // Safe to build from home_ here, since members of the base class are constructed before those
    // of the derived one.
    QString appDir_ = home_.path() + QStringLiteral("/share/com.corvanth.ridovuvi");
};

TEST_F(ExecutableLookup, TestBuildsComeFirstUntilTheSidechainFlagIsSet) {
    // With the flag off, the test folder is searched first and the normal folder second, both with
    // the alternative recipe's subfolder ridovuvi.
    touch(bin(QStringLiteral("test/ridovuvi/ridovuvi")), true);
    touch(bin(QStringLiteral("ridovuvi/ridovuvi")), true); // the test build's subfolder
    EXPECT_EQ(resolve(Ridovuvi()), bin(QStringLiteral("test/ridovuvi/ridovuvi")));

    QFile::remove(bin(QStringLiteral("test/ridovuvi/ridovuvi")));
    EXPECT_EQ(resolve(Ridovuvi()), bin(QStringLiteral("ridovuvi/ridovuvi")));

    // The primary recipe has no subfolder: assets/bin/ridovuvi is now the
    // candidate, and a folder there is not an executable.
    setSidechainApp(true);
    // Puts the test build back to show that it is no longer a candidate once the flag is set.
    touch(bin(QStringLiteral("test/ridovuvi/ridovuvi")), true);
    EXPECT_THROW(resolve(Ridovuvi()), StateError);
    // The folder has to go first, because a file of the same name cannot be created while it is
    // there.
    QDir(bin(QStringLiteral("ridovuvi"))).removeRecursively();
    touch(bin(QStringLiteral("ridovuvi")), true);
    EXPECT_EQ(resolve(Ridovuvi()), bin(QStringLiteral("ridovuvi")));
}

TEST_F(ExecutableLookup, OnlyARegularExecutableFileCounts) {
    // A folder usually carries the executable bit too, so testing permissions alone would accept
    // it.
    QDir().mkpath(bin(QStringLiteral("bitcoind")));
    try {
        resolve(BitcoinCore());
        ADD_FAILURE() << "a folder counted as the executable";
    } catch (const StateError &e) {
        EXPECT_STREQ(e.what(), "Binary not found");
    }
    QDir(bin(QStringLiteral("bitcoind"))).removeRecursively();

    touch(bin(QStringLiteral("bitcoind")), false);
    EXPECT_THROW(resolve(BitcoinCore()), StateError) << "not executable";

    QFile::remove(bin(QStringLiteral("bitcoind")));
    touch(home_.path() + QStringLiteral("/real-bitcoind"), true);
    // A symbolic link to an executable counts, and the result is the path of the link, not of its
    // target.
    QFile::link(home_.path() + QStringLiteral("/real-bitcoind"), bin(QStringLiteral("bitcoind")));
    EXPECT_EQ(resolve(BitcoinCore()), bin(QStringLiteral("bitcoind")));
}

TEST_F(ExecutableLookup, LayerOneFallsBackToTheSiblingsFolderOnceTheFlagIsSet) {
    // The sibling folder lies next to the app folder under share, with the same assets/bin layout
    // inside.
    const QString sibling = home_.path() + QStringLiteral("/share/dorvane/assets/bin/bitcoind");
    touch(sibling, true);
    // The file is already in place, so this failure is due to the flag alone.
    EXPECT_THROW(resolve(BitcoinCore()), StateError);
    setSidechainApp(true);
    EXPECT_EQ(resolve(BitcoinCore()), sibling);
    EXPECT_THROW(resolve(GRPCurl()), StateError);
}

TEST_F(ExecutableLookup, NamesThatLeaveTheFolderFindNothing) {
    // Built directly: the JSON form already refuses such names.
    DownloadConfig escaping;
    escaping.binary = QStringLiteral("../../outside");
    BinaryArgs a;
    a.metadata = std::make_shared<MetadataConfig>(std::make_shared<DownloadConfig>(escaping));
    touch(appDir_ + QStringLiteral("/outside"), true);
    // bin() is two levels below the app folder, so this path leads to the same outside file as the
    // line above. An executable really exists where the name points, which means the lookup fails
    // because of the name and not for lack of a file.
    touch(bin(QStringLiteral("../../outside")), true);
    EXPECT_THROW(resolve(Craveld(a)), StateError);

    DownloadConfig climbing;
    climbing.binary = QStringLiteral("craveld");
    OsMap up;
    // Here the file name is plain and the subfolder does the climbing: assets/bin/../../craveld is
    // the craveld file in the app folder. The candidate list itself must be empty, which is
    // stricter than finding no file.
    up.insert(OS::Linux, QStringLiteral("../.."));
    climbing.extractSubfolder = allNetworks(up);
    a.metadata = std::make_shared<MetadataConfig>(std::make_shared<DownloadConfig>(climbing));
    touch(appDir_ + QStringLiteral("/craveld"), true);
    EXPECT_TRUE(executableCandidates(Craveld(a), appDir_).isEmpty());
}

TEST_F(ExecutableLookup, LocalMetadataRecordsTheFoundFile) {
    touch(bin(QStringLiteral("craveld")), true);
    // A fixed time in 2033, far from the time of the file just written, so the two cannot be mixed
    // up.
    const QDateTime remote = QDateTime::fromSecsSinceEpoch(2'000'000'000);
    auto start = std::make_shared<Craveld>();
    // The arguments of the metadata's copyWith are the path, the download time, the release time
    // and the in-app flag, in that order.
    BinaryPtr withRemote = start->copyWith(start->metadata().copyWith(std::nullopt, std::nullopt, remote, false));

    BinaryPtr found = awaitTask(updateMetadata(withRemote, appDir_));
    EXPECT_EQ(found->metadata().binaryPath, bin(QStringLiteral("craveld")));
    EXPECT_TRUE(found->metadata().inAppFolder);
    EXPECT_EQ(found->metadata().remoteTimestamp, remote);
    ASSERT_TRUE(found->metadata().downloadedTimestamp.has_value());
    // There was no download time before, so the file's modification time is taken.
    EXPECT_EQ(*found->metadata().downloadedTimestamp, QFileInfo(bin(QStringLiteral("craveld"))).lastModified());

    QFile::remove(bin(QStringLiteral("craveld")));
    // Once the file is gone, the path, download time and in-app flag are cleared, while the
    // release time stays because it does not describe the local file.
    BinaryPtr gone = awaitTask(updateLocalMetadata(found, appDir_));
    EXPECT_FALSE(gone->metadata().binaryPath.has_value());
    EXPECT_FALSE(gone->metadata().downloadedTimestamp.has_value());
    EXPECT_FALSE(gone->metadata().inAppFolder);
    EXPECT_EQ(gone->metadata().remoteTimestamp, remote);
}

// The daemon's release and download times are compared with each other: a
// copy on disk written at another time (placed there by the installer,
// another clock) changes neither, so no update is offered that does not
// exist, however the two refreshes take turns. Without the daemon's download
// time, the file's is taken.
TEST_F(ExecutableLookup, TheDaemonsDownloadTimeOutlivesTheFilesOwn) {
    touch(bin(QStringLiteral("craveld")), true);
    const QDateTime file = QFileInfo(bin(QStringLiteral("craveld"))).lastModified();
    // An hour's distance makes it plain which of the two times ended up in the result.
    const QDateTime daemon = file.addSecs(3600);
    struct Case {
        const char *name;
        std::optional<QDateTime> downloaded;
        QDateTime expected;
        bool update;
    };
    // The release time equals the daemon's time in both cases. Kept as the download time, it
    // leaves nothing newer to offer; replaced by the file's time, 3600 seconds earlier, it makes
    // the release look newer and an update is reported.
    const Case cases[] = {
        {"the daemon's", daemon, daemon, false},
        {"none", std::nullopt, file, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto start = std::make_shared<Craveld>();
        const BinaryPtr fromDaemon =
            start->copyWith(start->metadata().copyWith(bin(QStringLiteral("craveld")), c.downloaded, daemon, true));
        // Both refreshes start from the same descriptor and must agree, so neither can undo what
        // the other has settled.
        for (const BinaryPtr &b :
             {awaitTask(updateMetadata(fromDaemon, appDir_)), awaitTask(updateLocalMetadata(fromDaemon, appDir_))}) {
            EXPECT_EQ(b->metadata().downloadedTimestamp, c.expected);
            EXPECT_EQ(b->updateAvailable(), c.update);
        }
    }
}

} // namespace
