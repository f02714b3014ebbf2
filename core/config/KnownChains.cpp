/*
 * Holds one constant table with a row for each known executable and turns rows into what callers
 * use: objects, folder maps, download recipes, log patterns and ids. Lookups by type, JSON key or
 * daemon name hand out pointers or references into the table, which lives as long as the program,
 * so nobody frees or copies a row. A row's make builds an object of its class, whose constructor
 * comes back here through knownChain() and knownChainDefaults() for its data. The helpers in the
 * anonymous namespace translate the row's C strings into Qt values and read a null pointer as a
 * field the row leaves out.
 */
#include "core/config/KnownChains.h"

#include "core/config/KnownBinaries.h"
#include "core/utils/Errors.h"

using namespace orchestrator::v1;

namespace {

// Gives the classes one plain function signature, so that a row can keep the way to build its
// object as a value in make, and makeBinary() needs no switch over types. The class named in
// makeAs must be the one whose template argument equals the row's type: the new object takes its
// type, name and defaults from that argument, not from the row whose make was called, so a
// mismatch would yield an object of another type than the one asked for.
template <class T>
BinaryPtr makeAs(BinaryArgs args) {
    return std::make_shared<T>(std::move(args));
}

// Regular expressions for lines logged during startup, compiled by knownChainStartupPatterns().
// They carry no anchors, so an ordinary search finds them behind a timestamp or other prefix: the
// second one fits a line that ends in "Verifying last 6 blocks". Keep the variable parts, such as
// counts and percentages, as \d+ rather than fixed numbers.
constexpr const char *kBitcoinCoreStartup[] = {
    R"(init message:)",
    R"(Verifying last \d+ blocks)",
    R"(Verification progress: \d+%)",
    R"(Verification: No coin database inconsistencies)",
    R"(Loading block index)",
    R"(Done loading)",
    R"(Synchronizing blockheaders)",
    R"(Rescan completed in)",
    R"(Rescan started from block)",
};

// The raw strings let \d and \w reach the regex engine without doubled backslashes. Each entry is
// compiled as it stands, so a bracket, dot or plus that is meant literally has to be escaped when
// a line is added here. "Reached main tip at height \d+!" fits height 7 as well as height 812345.
constexpr const char *kEnforcerStartup[] = {
    R"(Starting up wardline_enforcer)",
    R"(verified mainchain REST server is enabled)",
    R"(verified mainchain REST server at)",
    R"(created mainchain JSON-RPC client)",
    R"(Connected to mainchain client network=\w+ blocks=\d+)",
    R"(Created validator DBs in)",
    R"(Instantiating \w+ wallet)",
    R"(creating esplora client esplora_url=)",
    R"(esplora client initialized height=\d+)",
    R"(Created database connection to)",
    R"(Loaded existing BDK wallet)",
    R"(wallet inner: wired together components)",
    R"(Listening for JSON-RPC on)",
    R"(Listening for gRPC on)",
    R"(Connected to ZMQ server)",
    R"(Reached main tip at height \d+!)",
    R"(Synced \d+ headers in)",
    R"(starting batched sync)",
    R"(Synced batch of \d+ blocks in)",
    R"(Synced \d+ blocks in)",
    R"(enforcer synced to tip!)",
    R"(Initial mempool sync complete)",
    R"(initial_mempool_sync:)",
};

// Shared by the Calbrys and Ridovuvi rows, so a change of wording here reaches both.
constexpr const char *kNamingSystem =
    "A decentralized naming system, built to replace the central domain-name authority";

// The order is the order of the lists and of the console's tools.
const KnownChain kChains[] = {
    {
        .type = BINARY_TYPE_BITCOIND,
        .className = "BitcoinCore",
        .jsonKey = "bitcoincore",
        .group = ChainGroup::Core,
        .daemonName = "bitcoind",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .cliName = "bitcoin-cli",
        .walletBalance = true,
        .name = "Bitcoin Core",
        .version = "30.2",
        .description = "Bitcoin Core",
        .repoUrl = "https://github.com/bitcoin/bitcoin",
        .layer = 1,
        .startupLogPatterns = kBitcoinCoreStartup,
        .folder = {.onLinux = ".yssel", .onMacos = "Yssel", .onWindows = "Yssel"},
        .mainnetFolder = {.onLinux = ".bitcoin", .onMacos = "Bitcoin", .onWindows = "Bitcoin"},
        .folderBase = FolderBase::Home,
        .dataDir = DataDirFrom::DetectedBitcoin,
        .networkFolder = NetworkFolder::ExceptMainnets,
        .log = LogFile::MainchainDebugLog,
        .executable = "bitcoind",
        .files = {.onLinux = "bitcoin-30.2-x86_64-linux-gnu.tar.gz",
                  .onMacos = "bitcoin-30.2-x86_64-apple-darwin.tar.gz",
                  .onWindows = "bitcoin-30.2-win64.zip"},
        .make = makeAs<BitcoinCore>,
    },
    {
        .type = BINARY_TYPE_ENFORCER,
        .className = "Enforcer",
        .jsonKey = "enforcer",
        .group = ChainGroup::Core,
        .daemonName = "enforcer",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .name = "Wardline Enforcer",
        .version = "0.1.0",
        .description = "Manages cravel validation rules",
        .repoUrl = "https://github.com/corvanth/wardline-enforcer",
        .port = 50051,
        .layer = 1,
        .startupLogPatterns = kEnforcerStartup,
        .folder = {.onLinux = "wardline_enforcer"},
        .dataDir = DataDirFrom::EnforcerSetting,
        .log = LogFile::EnforcerLog,
        .executable = "wardline-enforcer",
        .files = {.onLinux = "wardline-enforcer-latest-x86_64-unknown-linux-gnu.zip",
                  .onMacos = "wardline-enforcer-latest-x86_64-apple-darwin.zip",
                  .onWindows = "wardline-enforcer-latest-x86_64-pc-windows-gnu.zip"},
        .make = makeAs<Enforcer>,
    },
    {
        .type = BINARY_TYPE_DORVANED,
        .className = "Dorvane",
        .jsonKey = "dorvane",
        .group = ChainGroup::Core,
        .daemonName = "dorvaned",
        .rowAlias = "dorvane",
        .runBy = ChainRunner::Us,
        .orchestratorManaged = true,
        .cliName = "dorvane-cli",
        .name = "Dorvane",
        .version = "latest",
        .description = "GUI for managing cravel operations",
        .repoUrl = "https://github.com/corvanth/dorvane",
        .port = 30301,
        .layer = 1,
        .folder = {.onLinux = "dorvane", .onMacos = "dorvane", .onWindows = "10520Corvanth/Dorvane"},
        .networkFolder = NetworkFolder::Always,
        .log = LogFile::DorvaneLog,
        .executable = "dorvaned",
        .desktopApp = {.executable = "dorvane", .applicationId = "com.corvanth.dorvane"},
        .make = makeAs<Dorvane>,
    },
    {
        .type = BINARY_TYPE_KALVO,
        .className = "Kalvo",
        .jsonKey = "kalvo",
        .group = ChainGroup::Sidechain,
        .daemonName = "kalvo",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_KALVO,
        .cliName = "kalvo-cli",
        .tipKey = "kalvo",
        .walletBalance = true,
        .name = "Kalvo",
        .version = "latest",
        .description = "Large & growing blocksize, plus fraud proofs",
        .repoUrl = "https://github.com/corvanth/kalvo",
        .port = 6009,
        .layer = 2,
        .slot = 9,
        .color = 0xFF5400AA,
        .folder = {.onLinux = "kalvo", .onMacos = "Kalvo", .onWindows = "kalvo"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "kalvo",
        .releaseProduct = "Kalvo",
        .testBuild = {.executable = "kalvo", .build = "kalvo"},
        .desktopApp = {.executable = "kalvo", .applicationId = "com.corvanth.kalvo"},
        .make = makeAs<Kalvo>,
    },
    {
        .type = BINARY_TYPE_HESTRIN,
        .className = "Hestrin",
        .jsonKey = "hestrin",
        .group = ChainGroup::Sidechain,
        .daemonName = "hestrin",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_HESTRIN,
        .cliName = "hestrin-cli",
        .walletBalance = true,
        .name = "Hestrin",
        .version = "latest",
        .description = "Bitcoin Mirrowen prediction market sidechain",
        .repoUrl = "https://github.com/corvanth/hestrin",
        .port = 6013,
        .layer = 2,
        .slot = 13,
        .color = 0xFFF7931E,
        .folder = {.onLinux = "hestrin_dc"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "hestrin",
        .releaseProduct = "Hestrin",
        .testBuild = {.executable = "hestrin", .build = "hestrin"},
        .desktopApp = {.executable = "hestrin", .applicationId = "com.corvanth.hestrin"},
        .make = makeAs<Hestrin>,
    },
    {
        .type = BINARY_TYPE_ZERITH,
        .className = "Zerith",
        .jsonKey = "zerith",
        .group = ChainGroup::Sidechain,
        .daemonName = "zerith",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_ZERITH,
        .cliName = "zerith-cli",
        .walletBalance = true,
        .name = "Zerith",
        .version = "latest",
        .description = "Zerith sidechain",
        .repoUrl = "https://github.com/corvanth/zerith",
        .port = 6099,
        .layer = 2,
        .slot = 99,
        .color = 0xFF5400AA,
        .folder = {.onLinux = "zerith"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "zerith",
        .releaseProduct = "Zerith",
        .testBuild = {.executable = "zerith", .build = "zerith"},
        .desktopApp = {.executable = "zerith", .applicationId = "com.corvanth.zerith"},
        .make = makeAs<Zerith>,
    },
    {
        .type = BINARY_TYPE_CALBRYS,
        .className = "Calbrys",
        .jsonKey = "calbrys",
        .group = ChainGroup::Sidechain,
        .daemonName = "calbrys",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_CALBRYS,
        .cliName = "calbrys-cli",
        .tipKey = "calbrys",
        .walletBalance = true,
        .explorerBroadcast = true,
        .name = "Calbrys",
        .version = "latest",
        .description = kNamingSystem,
        .repoUrl = "https://github.com/corvanth/calbrys",
        .port = 6002,
        .layer = 2,
        .slot = 2,
        .color = 0xFF2AB517,
        .folder = {.onLinux = "plain_calbrys"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "calbrys",
        .releaseProduct = "Calbrys",
        .testBuild = {.executable = "calbrys", .build = "calbrys"},
        .desktopApp = {.executable = "calbrys", .applicationId = "com.corvanth.calbrys"},
        .make = makeAs<Calbrys>,
    },
    {
        .type = BINARY_TYPE_RIDOVUVI,
        .className = "Ridovuvi",
        .jsonKey = "ridovuvi",
        .group = ChainGroup::Sidechain,
        .daemonName = "ridovuvi",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_RIDOVUVI,
        .cliName = "ridovuvi-cli",
        .tipKey = "ridovuvi",
        .walletBalance = true,
        .explorerBroadcast = true,
        .name = "Ridovuvi",
        .version = "latest",
        .description = kNamingSystem,
        .repoUrl = "https://github.com/corvanth/ridovuvi",
        .port = 6004,
        .netPort = 4004,
        .zmqPort = 28004,
        .layer = 2,
        .slot = 4,
        .color = 0xFF0D7FFF,
        .folder = {.onLinux = "plain_ridovuvi"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "ridovuvi",
        .releaseProduct = "Ridovuvi",
        // The test build is published under the frontend's name.
        .testBuild = {.executable = "ridovuvi", .build = "velmoras"},
        .desktopApp = {.executable = "velmoras", .applicationId = "com.corvanth.ridovuvi"},
        .make = makeAs<Ridovuvi>,
    },
    {
        .type = BINARY_TYPE_TRAVISO,
        .className = "Traviso",
        .jsonKey = "traviso",
        .group = ChainGroup::Sidechain,
        .daemonName = "traviso",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_TRAVISO,
        .cliName = "traviso-cli",
        .tipKey = "traviso",
        .walletBalance = true,
        .name = "Traviso",
        .version = "latest",
        .description = "Traviso sidechain",
        .repoUrl = "https://github.com/corvanth/traviso",
        .port = 6255,
        .layer = 2,
        .slot = 255,
        .color = 0xFFF7931E,
        .folder = {.onLinux = "traviso"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "traviso",
        .releaseProduct = "Traviso",
        .testBuild = {.executable = "traviso", .build = "traviso"},
        .desktopApp = {.executable = "traviso", .applicationId = "com.corvanth.traviso"},
        .make = makeAs<Traviso>,
    },
    {
        .type = BINARY_TYPE_PELLIX,
        .className = "Pellix",
        .jsonKey = "pellix",
        .group = ChainGroup::Sidechain,
        .daemonName = "pellix",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_PELLIX,
        .cliName = "kalvo-brae-cli",
        .tipKey = "pellix",
        .walletBalance = true,
        .name = "Pellix",
        .version = "0.1.0",
        .description = "Pellix Sidechain",
        .repoUrl = "https://github.com/pellix-labs/kalvo-brae",
        .port = 6098,
        .layer = 2,
        .slot = 98,
        .color = 0xFF0D7FFF,
        .folder = {.onLinux = "kalvo-brae"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "kalvo-brae",
        .files = {.onLinux = R"(kalvo-brae-\d+\.\d+\.\d+-x86_64-unknown-linux-gnu)",
                  .onMacos = R"(kalvo-brae-\d+\.\d+\.\d+-x86_64-apple-darwin)"},
        .testBuild = {.executable = "pellix", .build = "pellix", .withWindows = false},
        .desktopApp = {.executable = "pellix", .applicationId = "com.corvanth.pellix"},
        .make = makeAs<Pellix>,
    },
    {
        .type = BINARY_TYPE_ULVEE,
        .className = "Ulvee",
        .jsonKey = "ulvee",
        .group = ChainGroup::Sidechain,
        .name = "Grenholt Accord",
        .version = "29.4.0",
        .description = "Covenant sidechain: CTV, CAT, CSFS, APO, CCV",
        .repoUrl = "https://github.com/grenholt/ulvee",
        .port = 18743,
        .layer = 2,
        .slot = 1,
        .color = 0xFFFF9800,
        .folder = {.onLinux = "ulvee"},
        .folderBase = FolderBase::Home,
        .dataDir = DataDirFrom::SidechainSetting,
        .networkFolder = NetworkFolder::ExceptMainnets,
        .log = LogFile::DebugLog,
        .executable = "ulvee",
        .files = {.onLinux = R"(X6-S1-ULVEE-.+-x86_64-unknown-linux-gnu\.zip)",
                  .onMacos = R"(X6-S1-ULVEE-.+-x86_64-apple-darwin\.zip)",
                  .onWindows = R"(X6-S1-ULVEE-.+-x86_64-w64-msvc\.zip)"},
        .inAppFolder = true,
        .desktopApp = {.executable = "ulvee", .applicationId = "com.corvanth.ulvee"},
        .make = makeAs<Ulvee>,
    },
    {
        .type = BINARY_TYPE_JANTRO,
        .className = "Jantro",
        .jsonKey = "jantro",
        .group = ChainGroup::Sidechain,
        .daemonName = "jantro",
        .runBy = ChainRunner::Orchestrator,
        .orchestratorManaged = true,
        .sidechainKind = SIDECHAIN_TYPE_JANTRO,
        .walletBalance = true,
        .name = "Jantro",
        .version = "0.2.2",
        .description = "Jantro game sidechain",
        .repoUrl = "https://github.com/jantro-games/jantro",
        .port = 6088,
        .layer = 2,
        .slot = 88,
        .color = 0xFF4CAF50,
        .folder = {.onLinux = "jantro"},
        .dataDir = DataDirFrom::SidechainSetting,
        .log = LogFile::NewestVersioned,
        .executable = "jantro-node",
        .files = {.onLinux = "jantro-node-v0.2.2-x86_64-unknown-linux-gnu.zip",
                  .onMacos = "jantro-node-v0.2.2-x86_64-apple-darwin.zip",
                  .onWindows = "jantro-node-v0.2.2-x86_64-pc-windows-gnu.zip"},
        .make = makeAs<Jantro>,
    },
    {
        .type = BINARY_TYPE_CRAVELD,
        .className = "Craveld",
        .jsonKey = "craveld",
        .group = ChainGroup::Core,
        .daemonName = "craveld",
        .runBy = ChainRunner::Us,
        .cliName = "cravel-cli",
        .name = "Craveld",
        .version = "latest",
        .description = "Sidechain orchestrator daemon",
        .repoUrl = "https://github.com/corvanth/craveld",
        .port = 30400,
        .layer = 1,
        .folder = {.onLinux = "craveld"},
        // Its log pages read the daemon's own log file, like every other daemon's.
        .log = LogFile::DaemonLog,
        .executable = "craveld",
        .make = makeAs<Craveld>,
    },
    {
        .type = BINARY_TYPE_PELLIXD,
        .className = "Pellixd",
        .jsonKey = "pellixd",
        .group = ChainGroup::Shipped,
        .name = "Pellixd",
        .version = "latest",
        .description = "Pellix sidechain orchestrator daemon",
        .repoUrl = "https://github.com/corvanth/pellixd",
        .port = 30303,
        .layer = 1,
        .folder = {.onLinux = "pellix"},
        .executable = "pellixd",
        .make = makeAs<Pellixd>,
    },
    {
        .type = BINARY_TYPE_GRPCURL,
        .className = "GRPCurl",
        .jsonKey = "grpcurl",
        .group = ChainGroup::Tool,
        .name = "grpcurl",
        .version = "latest",
        .description = "Command-line tool for interacting with gRPC servers",
        .repoUrl = "https://github.com/fullstorydev/grpcurl",
        .layer = 0,
        .folder = {.onLinux = "grpcurl"},
        .executable = "grpcurl",
        .files = {.onLinux = R"(grpcurl_\d+\.\d+\.\d+_linux_x86_64\.tar\.gz)",
                  .onMacos = R"(grpcurl_\d+\.\d+\.\d+_osx_x86_64\.tar\.gz)",
                  .onWindows = R"(grpcurl_\d+\.\d+\.\d+_windows_x86_64\.zip)"},
        .make = makeAs<GRPCurl>,
    },
};

// Reads a field that a row may leave out: a null pointer becomes a null QString, for which
// isEmpty() is true. Callers that must tell "left out" from "empty" use knownChainText() instead,
// since this result no longer shows the difference clearly.
QString text(const char *t) { return t ? QString::fromUtf8(t) : QString(); }

// A folder left out on macOS or Windows is the Linux one.
OsMap folderMap(const OsNames &n) {
    // All three systems get an entry, whatever the row names. Hestrin gives only the Linux name,
    // so its map holds "hestrin_dc" three times; Kalvo names all three, and macOS gets "Kalvo"
    // while the other two get "kalvo".
    OsMap m;
    m.insert(OS::Linux, text(n.onLinux));
    m.insert(OS::MacOS, text(n.onMacos ? n.onMacos : n.onLinux));
    m.insert(OS::Windows, text(n.onWindows ? n.onWindows : n.onLinux));
    return m;
}

// Unlike folderMap(), a name left out stays empty instead of falling back to the Linux one: a
// folder name can serve several systems, but a Linux archive or subfolder is of no use on the
// others. The key is still inserted, so an empty text, not a missing entry, means that there is
// nothing for that system.
OsMap fileMap(const OsNames &n) {
    OsMap m;
    m.insert(OS::Linux, text(n.onLinux));
    m.insert(OS::MacOS, text(n.onMacos));
    m.insert(OS::Windows, text(n.onWindows));
    return m;
}

// Starts with the same folders for the networks and then sets mainnet apart where the row asks for
// it. Among the rows only BitcoinCore does: on Linux its folder is ".bitcoin" on mainnet and
// ".yssel" on the other networks.
DirectoryConfig directoriesOf(const KnownChain &row) {
    DirectoryConfig d{allNetworks(folderMap(row.folder))};
    // Must come after the shared map is in place, because it puts the mainnet entry over the
    // shared one. The Linux name alone decides whether a row has a mainnet folder, so a row that
    // wants one has to give at least that name; macOS and Windows then fall back to it as usual.
    if (row.mainnetFolder.onLinux) d.binary.insert(BITCOIN_NETWORK_MAINNET, folderMap(row.mainnetFolder));
    return d;
}

// Common base of the normal and the test download. The three file names are the same for the
// networks, and extractSubfolder and variants stay unset, so a caller that needs them fills them
// in afterwards, as testBuildOf() does. An empty file name stands for a system without a download.
DownloadConfig recipe(const QString &binary, const QString &onLinux, const QString &onMacos, const QString &onWindows) {
    OsMap files;
    files.insert(OS::Linux, onLinux);
    files.insert(OS::MacOS, onMacos);
    files.insert(OS::Windows, onWindows);
    DownloadConfig d;
    d.binary = binary;
    d.files = allNetworks(files);
    return d;
}

// Picks one of two sources for the file names. A row with releaseProduct gets names built from its
// slot and product, and its files field is not looked at; any other row gives its names or
// patterns directly in files. Rows with neither, such as Dorvane and Craveld, end up with an
// executable name and three empty file names.
DownloadConfig downloadOf(const KnownChain &row) {
    const QString executable = text(row.executable);
    if (!row.releaseProduct) {
        return recipe(executable, text(row.files.onLinux), text(row.files.onMacos), text(row.files.onWindows));
    }
    // The first arg() fills %1 with the slot and the second fills %2 with the product, so their
    // order matters. Kalvo, with slot 9, gives the stem "X6-S9-Kalvo-latest-" and on Linux the
    // file "X6-S9-Kalvo-latest-x86_64-unknown-linux-gnu.zip". Changing the slot of such a row
    // therefore also changes the name of the file it downloads.
    const QString stem = QStringLiteral("X6-S%1-%2-latest-").arg(row.slot).arg(text(row.releaseProduct));
    return recipe(executable, stem + QStringLiteral("x86_64-unknown-linux-gnu.zip"),
                  stem + QStringLiteral("x86_64-apple-darwin.zip"), stem + QStringLiteral("x86_64-pc-windows-gnu.zip"));
}

// Builds the alternative recipe from two names that may differ: executable is the file looked for
// inside the download, build is the part that goes into the download's own name. Ridovuvi has
// "ridovuvi" and "velmoras", so its Linux file is "test-velmoras-x86_64-unknown-linux-gnu.zip"
// while the executable in it is still "ridovuvi".
DownloadConfig testBuildOf(const TestBuild &t) {
    const QString build = text(t.build);
    // Linux and macOS get a zip, Windows a bare .exe with a shorter platform suffix. When
    // withWindows is false, as for Pellix, the Windows name is left empty, following the rule that
    // an empty name means no download.
    DownloadConfig d = recipe(text(t.executable), QStringLiteral("test-%1-x86_64-unknown-linux-gnu.zip").arg(build),
                              QStringLiteral("test-%1-x86_64-apple-darwin.zip").arg(build),
                              t.withWindows ? QStringLiteral("test-%1-x86_64-windows.exe").arg(build) : QString());
    // Only the Linux name is given, and fileMap() keeps it from spreading, so macOS and Windows
    // get an empty subfolder. With folderMap() here, all three would get the folder: for Kalvo the
    // executable would then be expected in "kalvo" on every system instead of on Linux alone.
    d.extractSubfolder = allNetworks(fileMap(OsNames{.onLinux = t.executable}));
    return d;
}

// Joins the normal recipe and the optional test build into one metadata object. Both recipes are
// held as shared pointers to const, so copies of the metadata can share them without one changing
// the other's.
MetadataConfig metadataOf(const KnownChain &row) {
    std::shared_ptr<const DownloadConfig> alternative;
    // The pointer stays null for a row without a test build, such as BitcoinCore or Jantro. The
    // check also keeps testBuildOf() from making file names out of an empty build name, such as
    // "test--x86_64-apple-darwin.zip".
    if (row.testBuild.executable) alternative = std::make_shared<const DownloadConfig>(testBuildOf(row.testBuild));
    MetadataConfig m(std::make_shared<const DownloadConfig>(downloadOf(row)), std::move(alternative));
    m.inAppFolder = row.inAppFolder;
    return m;
}

} // namespace

// A view of the table in its written order, not a copy. It stays valid for the whole run, and so
// do pointers to its rows.
std::span<const KnownChain> knownChains() { return kChains; }

// The lookup for callers that can go on without a row: an unknown type gives null instead of an
// exception. The scan returns the first match, so a type has to appear in one row only; a second
// row with the same type would never be found this way.
const KnownChain *findKnownChain(BinaryType type) {
    for (const KnownChain &row : kChains)
        if (row.type == type) return &row;
    return nullptr;
}

// The lookup for callers that need a row. The constructors of the known classes call it, so a
// class whose type has no row in the table can be declared but throws as soon as an object of it
// is made.
const KnownChain &knownChain(BinaryType type) {
    if (const KnownChain *row = findKnownChain(type)) return *row;
    throw StateError(("unsupported BinaryType: " + binaryTypeName(type)).toStdString());
}

// Compares exactly and with regard to case: "bitcoincore" finds a row, "BitcoinCore" does not.
// There is no null check on jsonKey because every row sets it, and a new row has to do so too. An
// unknown key gives null.
const KnownChain *knownChainByJsonKey(const QString &key) {
    for (const KnownChain &row : kChains)
        if (key == QLatin1String(row.jsonKey)) return &row;
    return nullptr;
}

// Accepts the daemon name or the row's alias, so "dorvaned" and "dorvane" both lead to the Dorvane
// row. Names and aliases share one set of keys: a new one must not repeat either kind in another
// row, or the earlier row wins.
const KnownChain *knownChainByDaemonName(const QString &name) {
    for (const KnownChain &row : kChains) {
        // The null checks here and on the alias are needed for an empty name. A QLatin1String made
        // from a null pointer is empty and equals an empty QString, so without them an empty name
        // would match the very first row, which has no alias, instead of giving null.
        if (row.daemonName && name == QLatin1String(row.daemonName)) return &row;
        if (row.rowAlias && name == QLatin1String(row.rowAlias)) return &row;
    }
    return nullptr;
}

// The way back from a type to its daemon name. It returns the name proper, never the alias, so
// looking up "dorvane" and asking for the name of the row's type gives "dorvaned".
QString knownDaemonName(BinaryType type) {
    const KnownChain &row = knownChain(type);
    // Two different failures end in StateError: a type without a row has already thrown in
    // knownChain(), and a row without a daemon name throws here. Ulvee, Pellixd and GRPCurl are
    // such rows, so code that walks the whole table must check daemonName before calling this.
    if (!row.daemonName) throw StateError(std::string("no daemon name for ") + row.className);
    return QString::fromLatin1(row.daemonName);
}

// Searches by the desktop program's executable, which is not always the daemon's. For Ridovuvi the
// key is "velmoras", and asking for "ridovuvi" finds nothing. Rows without a desktop program are
// passed over, which also keeps an empty name from matching them.
std::optional<QString> knownApplicationId(const QString &executableName) {
    for (const KnownChain &row : kChains)
        if (row.desktopApp.executable && executableName == QLatin1String(row.desktopApp.executable))
            return QString::fromLatin1(row.desktopApp.applicationId);
    return std::nullopt;
}

// Copies the simple fields at once but leaves the folder and download tables to two functions,
// which build them anew from the row each time they are called.
BinaryDefaults knownChainDefaults(const KnownChain &row) {
    // Both lambdas keep a reference to the row, not a copy. That holds for rows of the static
    // table, which outlive every object built from them; passing a temporary or local KnownChain
    // would leave the functions with a dangling reference. The initialisers have to follow the
    // order in which BinaryDefaults declares its fields.
    return BinaryDefaults{
        .name = text(row.name),
        .version = text(row.version),
        .description = text(row.description),
        .repoUrl = text(row.repoUrl),
        .port = row.port,
        .chainLayer = row.layer,
        .directories = [&row] { return directoriesOf(row); },
        .metadata = [&row] { return metadataOf(row); },
    };
}

// Compiles the row's patterns afresh on each call and keeps their order, so a caller that tests
// many log lines does better to hold on to the list. A row without patterns, which is any but
// BitcoinCore and Enforcer, gives an empty list.
QList<QRegularExpression> knownChainStartupPatterns(const KnownChain &row) {
    QList<QRegularExpression> out;
    for (const char *pattern : row.startupLogPatterns) out.append(QRegularExpression(QString::fromLatin1(pattern)));
    return out;
}

// Like text(), but keeps a field that is left out apart from one that is set to an empty string:
// null gives nothing, "" gives an empty QString.
std::optional<QString> knownChainText(const char *t) {
    if (!t) return std::nullopt;
    return QString::fromUtf8(t);
}
