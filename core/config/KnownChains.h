#pragma once

#include "core/config/Binary.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <span>

// Everything the program knows about each executable it can run or forward:
// one row per executable in one table (KnownChains.cpp). The descriptor
// classes, the chains configuration's keys, the orchestrator's names, the
// console's tools, the folder rules and the lists all read these rows.

// The lists an executable belongs to.
enum class ChainGroup {
    Core,      // coreBinaries(): the layer-1 stack and the orchestrator
    Sidechain, // sidechainBinaries()
    Shipped,   // only staged from the bundle
    Tool,      // neither listed nor staged
};

// Who starts and stops the executable's process.
enum class ChainRunner {
    Nobody,
    Orchestrator, // asked for by its daemon name
    Us,           // a child of this program
};

// The folder the data folder's name is taken under.
enum class FolderBase {
    Home,       // $HOME
    LocalShare, // $HOME/.local/share
};

// Where the data folder comes from before the default.
enum class DataDirFrom {
    Default,
    DetectedBitcoin,  // the folder the Bitcoin configuration found
    EnforcerSetting,  // the enforcer configuration's "datadir"
    SidechainSetting, // the sidechain configuration's "datadir"
};

// Whether the network's own folder lies inside the data folder.
enum class NetworkFolder {
    None,
    ExceptMainnets, // not on mainnet or Yssel
    Always,
};

// The executable's log file.
enum class LogFile {
    None,
    MainchainDebugLog, // debug.log in the default Bitcoin Core's network folder
    DebugLog,          // debug.log in its own network folder
    DorvaneLog,        // dorvane.log in its data folder
    EnforcerLog,       // the newest wardline_enforcer.log.<date>.<n>, else wardline_enforcer.log
    NewestVersioned,   // the newest file of logs/v<version>/
    DaemonLog,         // <executable>.log in its data folder
};

// Texts per operating system. A folder name left out is the Linux one; a
// download file left out is "" (nothing for that system).
struct OsNames {
    const char *onLinux = nullptr;
    const char *onMacos = nullptr;
    const char *onWindows = nullptr;
};

// The maker's test build of a sidechain, unpacked into a folder named after
// the executable: "test-<build>-<target>".
struct TestBuild {
    const char *executable = nullptr;
    const char *build = nullptr;
    bool withWindows = true;
};

// The chain's own desktop program: its executable's name and its Linux
// application id, which names its data folder.
struct DesktopApp {
    const char *executable = nullptr;
    const char *applicationId = nullptr;
};

struct KnownChain {
    BinaryType type = orchestrator::v1::BINARY_TYPE_UNSPECIFIED;
    // The descriptor class's name ("Ridovuvi"), for messages.
    const char *className = "";
    // The entry's key in chains_config.json.
    const char *jsonKey = "";
    ChainGroup group = ChainGroup::Tool;

    // The orchestrator's name for the daemon: its requests, status rows and log streams.
    const char *daemonName = nullptr;
    // Another name a status row of the daemon may carry.
    const char *rowAlias = nullptr;
    ChainRunner runBy = ChainRunner::Nobody;
    // The orchestrator downloads the executable and reports its status row,
    // whoever runs it.
    bool orchestratorManaged = false;
    // The kind the orchestrator's sync status gives the sidechain.
    orchestrator::v1::SidechainType sidechainKind = orchestrator::v1::SIDECHAIN_TYPE_UNSPECIFIED;
    // The command-line tool the console offers beside the daemon.
    const char *cliName = nullptr;
    // The chain's key in the public chain tips.
    const char *tipKey = nullptr;
    // Its wallet's balances are recorded in wallet backups.
    bool walletBalance = false;
    // The block explorer broadcasts signed transactions to it.
    bool explorerBroadcast = false;

    // The descriptor's defaults.
    const char *name = "";
    const char *version = "";
    const char *description = "";
    const char *repoUrl = "";
    qint64 port = 0;
    // The node's peer-to-peer and ZMQ ports beside its RPC port, where the
    // program passes them itself (0: it does not), on the network port is for.
    qint64 netPort = 0;
    qint64 zmqPort = 0;
    int layer = 0;
    // The BIP300 slot and the interface colour (0xAARRGGBB) of a sidechain.
    int slot = 0;
    quint32 color = 0;
    // Start-up lines worth capturing from the process's output.
    std::span<const char *const> startupLogPatterns = {};

    // The data folder's name under the folder base, on every network but
    // mainnet where mainnetFolder names one.
    OsNames folder = {};
    OsNames mainnetFolder = {};
    FolderBase folderBase = FolderBase::LocalShare;
    DataDirFrom dataDir = DataDirFrom::Default;
    NetworkFolder networkFolder = NetworkFolder::None;
    LogFile log = LogFile::None;

    // The executable's file name in the download and the download's files;
    // with releaseProduct the files are the maker's release archives
    // "X6-S<slot>-<releaseProduct>-latest-<target>.zip".
    const char *executable = "";
    OsNames files = {};
    const char *releaseProduct = nullptr;
    TestBuild testBuild = {};
    bool inAppFolder = false;
    DesktopApp desktopApp = {};

    // A new descriptor of the row's class from the given arguments.
    BinaryPtr (*make)(BinaryArgs args) = nullptr;
};

// Every row, in the order the lists and the console show them.
std::span<const KnownChain> knownChains();
// The row of type, or null.
const KnownChain *findKnownChain(BinaryType type);
// The row of type; throws StateError("unsupported BinaryType: <name>") when there is none.
const KnownChain &knownChain(BinaryType type);
// The row whose jsonKey is key, or null.
const KnownChain *knownChainByJsonKey(const QString &key);
// The row whose daemonName or rowAlias is name, or null.
const KnownChain *knownChainByDaemonName(const QString &name);
// The orchestrator's name for the daemon of type; throws like knownChain() when
// there is no row, and when the row has no daemon.
QString knownDaemonName(BinaryType type);

// The application id of the desktop program whose executable is named
// executableName, or nothing.
std::optional<QString> knownApplicationId(const QString &executableName);

// A row's defaults for the descriptor classes; folders and recipes are built anew for each object.
BinaryDefaults knownChainDefaults(const KnownChain &row);
QList<QRegularExpression> knownChainStartupPatterns(const KnownChain &row);

// An optional text of a row as a QString.
std::optional<QString> knownChainText(const char *text);
