/*
 * Works out where an executable's data, logs, configuration and program file lie on Linux, from
 * its row in the known chains and the providers in the service locator. The folder functions build
 * on one another: appdir gives the base, rootDirNetwork adds the configured subfolder, datadir
 * lets a detected or configured folder come first, and datadirNetwork adds the network's own
 * folder. logPath and confFile start from those results, while executableCandidates starts from
 * the application's folder. No path is cached, so a change in the providers shows at the next
 * call.
 */
#include "core/paths/BinaryPaths.h"

#include "core/config/KnownBinaries.h"
#include "core/config/KnownChains.h"
#include "core/interfaces/BitcoinDataDirSource.h"
#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/interfaces/EnforcerConfSource.h"
#include "core/interfaces/SidechainConfSource.h"
#include "core/utils/Errors.h"
#include "core/utils/Instance.h"
#include "core/utils/ServiceLocator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <set>

using namespace orchestrator::v1;

namespace {

// Both are required: folder rules never guess the network.
BitcoinNetwork currentNetwork() { return locator().get<BitcoinNetworkInfo>()->network(); }
std::optional<QString> detectedDataDir() { return locator().get<BitcoinDataDirSource>()->detectedDataDir(); }

[[noreturn]] void unsupported(const Binary &binary) {
    throw StateError(("unsupported BinaryType: " + binaryTypeName(binary.type())).toStdString());
}

// The row of a binary's type; an executable without one has no folder rules.
const KnownChain &rowOf(const Binary &binary) {
    const KnownChain *row = findKnownChain(binary.type());
    // unsupported never returns, so row is not null below.
    if (!row) unsupported(binary);
    return *row;
}

// Gives nothing when the network or its Linux entry is missing. An entry that is present but empty
// comes back as an empty string, so callers have to test for both.
std::optional<QString> linuxEntry(const NetworkTable &table, BitcoinNetwork network) {
    auto it = table.constFind(network);
    if (it == table.constEnd()) return std::nullopt;
    auto os = it->constFind(OS::Linux);
    if (os == it->constEnd()) return std::nullopt;
    return *os;
}

QStringList subfolders(const QString &folder) {
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// A decimal integer piece of a version, compared by value without overflow.
bool isDecimal(const QString &s) {
    // Without this an empty piece, as in "v1..2", would pass, because all_of is true for an empty
    // range.
    if (s.isEmpty()) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Returns a negative, zero or positive number. With leading zeros gone the longer number is the
// larger, and equal lengths compare as text: "007" against "10" becomes "7" against "10", and one
// digit loses to two. Both arguments must be non-empty digits.
int compareDecimal(QString a, QString b) {
    auto strip = [](QString &s) {
        qsizetype i = 0;
        while (i + 1 < s.size() && s[i] == QLatin1Char('0')) ++i;
        s = s.mid(i);
    };
    strip(a);
    strip(b);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// "v0.10.0" -> ["0", "10", "0"]; anything but digits is a format error.
QStringList versionPieces(const QString &folderName, const QString &logsFolder) {
    // Drops the leading "v", which the caller has already checked.
    const QStringList pieces = folderName.mid(1).split(QLatin1Char('.'));
    for (const QString &p : pieces) {
        if (!isDecimal(p)) {
            throw FormatError(("not a version folder: " + filePath({logsFolder, folderName})).toStdString());
        }
    }
    return pieces;
}

// Newest first: piece by piece, higher first; a longer list beats its prefix.
bool newerVersion(const QStringList &a, const QStringList &b) {
    // The first differing piece decides: 0.10.0 comes before 0.9.3, because 10 is above 9 as a
    // number though not as text.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const int c = compareDecimal(a[i], b[i]);
        if (c != 0) return c > 0;
    }
    // Equal lists give false, as the sort requires of its comparison.
    return a.size() > b.size();
}

// Looks in the newest version folder alone. When that folder has no ".log" file, or there is no
// version folder, the result is logs/unknown.log, which need not exist.
QString newestVersionedLog(const Binary &binary) {
    const QString base = datadirNetwork(binary);
    const QString logs = filePath({base, QStringLiteral("logs")});
    if (QFileInfo(logs).isDir()) {
        QList<QPair<QStringList, QString>> versions;
        for (const QString &name : subfolders(logs)) {
            // A folder that starts with "v" but is no version, such as "vendor", makes
            // versionPieces throw, and the error leaves this function.
            if (name.startsWith(QLatin1Char('v'))) versions.append({versionPieces(name, logs), name});
        }
        if (!versions.isEmpty()) {
            std::stable_sort(versions.begin(), versions.end(),
                             [](const auto &a, const auto &b) { return newerVersion(a.first, b.first); });
            const QString folder = filePath({logs, versions.first().second});
            QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
            files.erase(std::remove_if(files.begin(), files.end(),
                                       [](const QString &f) { return !f.endsWith(QLatin1String(".log")); }),
                        files.end());
            if (!files.isEmpty()) {
                auto stem = [](const QString &f) { return f.section(QLatin1Char('.'), 0, 0); };
                // The part before the first dot decides, highest text first, so "2024-05-02.log"
                // comes before "2024-05-01.log". Equal stems keep the name order of the listing.
                std::stable_sort(files.begin(), files.end(),
                                 [&](const QString &a, const QString &b) { return stem(a) > stem(b); });
                return filePath({folder, files.first()});
            }
        }
    }
    return filePath({base, QStringLiteral("logs"), QStringLiteral("unknown.log")});
}

// Tells whether <chain>/<net> below the enforcer's base belongs to the network. Yssel is told
// apart by its chain folder, since its net folder is "mainnet" as well: "yssel-a/mainnet" matches
// Yssel and "bitcoin/mainnet" matches mainnet. A network not listed matches no folder, which
// leaves latestEnforcerLog with the plain logs folder.
bool enforcerChainDirMatches(BitcoinNetwork network, const QString &chain, const QString &net) {
    switch (network) {
    case BITCOIN_NETWORK_YSSEL:
        return (chain == QLatin1String("yssel") || chain.startsWith(QLatin1String("yssel-"))) &&
               net == QLatin1String("mainnet");
    case BITCOIN_NETWORK_MAINNET: return chain == QLatin1String("bitcoin") && net == QLatin1String("mainnet");
    case BITCOIN_NETWORK_SIGNET:
        return chain == QLatin1String("bitcoin") &&
               (net == QLatin1String("signet") || net.startsWith(QLatin1String("signet_")));
    case BITCOIN_NETWORK_REGTEST: return chain == QLatin1String("bitcoin") && net == QLatin1String("regtest");
    case BITCOIN_NETWORK_TESTNET: return chain == QLatin1String("bitcoin") && net.startsWith(QLatin1String("testnet"));
    default: return false;
    }
}

QString environmentHome() {
    if (auto home = dorvaneHome()) return *home;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "USERPROFILE"}) {
        const QString v = env.value(QString::fromLatin1(name));
        // A variable set to nothing counts as unset, so the next one gets its turn.
        if (!v.isEmpty()) return v;
    }
    throw StateError("unable to determine HOME location");
}

} // namespace

QString filePath(const QStringList &parts) {
    QStringList kept;
    // An empty part vanishes instead of leaving a doubled slash; executableCandidates relies on
    // this when there is no subfolder.
    for (const QString &p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(QLatin1Char('/'));
}

QString binDir(const QString &folder) { return filePath({folder, QStringLiteral("assets"), QStringLiteral("bin")}); }

QString appdir(const Binary &binary) {
    const QString home = environmentHome();
    // Uses findKnownChain and not rowOf, so a type without a row gets the .local/share base
    // instead of an error.
    const KnownChain *row = findKnownChain(binary.type());
    if (row && row->folderBase == FolderBase::Home) return home;
    return filePath({home, QStringLiteral(".local"), QStringLiteral("share")});
}

QString rootDirNetwork(const Binary &binary, BitcoinNetwork network) {
    const auto entry = linuxEntry(binary.directories().binary, network);
    // An empty entry must fail here: filePath would drop it and return appdir itself, the folder
    // shared with other programs' data.
    if (!entry || entry->isEmpty()) throw StateError("unsupported operating system or network, subdir is empty: linux");
    return filePath({appdir(binary), *entry});
}

QString rootDir(const Binary &binary) {
    const NetworkTable &table = binary.directories().binary;
    QList<std::optional<QString>> distinct; // first-seen order, for the message
    // A network without a Linux entry counts as a value of its own, so a table that covers Linux
    // on some networks only is refused as differing.
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const auto entry = linuxEntry(table, it.key());
        if (!distinct.contains(entry)) distinct.append(entry);
    }
    if (distinct.size() > 1) {
        QStringList shown;
        for (const auto &d : distinct) shown.append(d.value_or(QStringLiteral("null")));
        throw StateError(("rootDirDefault() called on " + binary.name() + " but directories differ per network: {" +
                          shown.join(QStringLiteral(", ")) + "}. Use rootDir(network) instead.")
                             .toStdString());
    }
    if (table.isEmpty()) throw StateError("unsupported operating system or network, subdir is empty: linux");
    // All networks agree at this point, so the first key stands for each of them. A shared missing
    // or empty entry still throws in rootDirNetwork.
    return rootDirNetwork(binary, table.firstKey());
}

// The row says which provider may override the default folder. The network is read first in every
// case, so its provider has to be registered even where the result does not depend on it.
QString datadir(const Binary &binary) {
    const BitcoinNetwork network = currentNetwork();
    switch (rowOf(binary).dataDir) {
    case DataDirFrom::DetectedBitcoin: {
        const auto detected = detectedDataDir();
        // An empty detected folder counts as none, and the configured folder of the current
        // network is used.
        if (detected && !detected->isEmpty()) return *detected;
        return rootDirNetwork(binary, network);
    }
    case DataDirFrom::EnforcerSetting:
        if (auto enforcer = locator().maybeGet<EnforcerConfSource>()) {
            if (auto dir = enforcer->getSetting(QStringLiteral("datadir"))) return *dir;
        }
        // Reached when the provider is not registered or has no datadir setting. rootDir throws if
        // the folders differ per network.
        return rootDir(binary);
    case DataDirFrom::SidechainSetting:
        if (auto sidechain = locator().maybeGet<SidechainConfSource>()) {
            if (auto dir = sidechain->getSetting(QStringLiteral("datadir"))) return *dir;
        }
        return rootDir(binary);
    case DataDirFrom::Default: break;
    }
    return rootDir(binary);
}

// Adds the network's readable name below datadir where the row asks for it. With ExceptMainnets,
// mainnet and Yssel both use the data folder itself, while signet gets a subfolder; with Always,
// mainnet gets one too.
QString datadirNetwork(const Binary &binary) {
    const KnownChain &row = rowOf(binary);
    const QString d = datadir(binary);
    const BitcoinNetwork n = currentNetwork();
    switch (row.networkFolder) {
    case NetworkFolder::ExceptMainnets:
        if (n == BITCOIN_NETWORK_MAINNET || n == BITCOIN_NETWORK_YSSEL) return d;
        return d + QLatin1Char('/') + NetworkExtensions::toReadableNet(n);
    case NetworkFolder::Always: return d + QLatin1Char('/') + NetworkExtensions::toReadableNet(n);
    case NetworkFolder::None: break;
    }
    return d;
}

QString logPath(const Binary &binary) {
    switch (rowOf(binary).log) {
    // This log belongs to the Bitcoin Core node, so its folder is taken and not that of the binary
    // passed in.
    case LogFile::MainchainDebugLog: return filePath({datadirNetwork(BitcoinCore()), QStringLiteral("debug.log")});
    case LogFile::DebugLog: return filePath({datadirNetwork(binary), QStringLiteral("debug.log")});
    case LogFile::DorvaneLog: return filePath({datadir(binary), QStringLiteral("dorvane.log")});
    case LogFile::EnforcerLog: {
        const QString base = datadirNetwork(binary);
        // Dated logs come first; the undated name is the answer when none is found, whether or not
        // that file exists.
        if (auto found = latestEnforcerLog(base, currentNetwork())) return *found;
        return filePath({base, QStringLiteral("wardline_enforcer.log")});
    }
    case LogFile::NewestVersioned: return newestVersionedLog(binary);
    case LogFile::DaemonLog:
        return filePath({datadir(binary), QString::fromLatin1(rowOf(binary).executable) + QStringLiteral(".log")});
    case LogFile::None: break;
    }
    // The empty path means that there is no log; ResetScope::foldersOf tests for it before taking
    // the parent folder.
    return QString();
}

QString confFile(const Binary &) {
    const BitcoinCore core;
    // On mainnet the node's own file is looked for in the "Bitcoin" folder below appdir, so a
    // detected data folder plays no part there. Other networks go through datadir, which prefers
    // the detected one.
    const QString folder = currentNetwork() == BITCOIN_NETWORK_MAINNET
                               ? filePath({appdir(core), QStringLiteral("Bitcoin")})
                               : datadir(core);
    const QString own = filePath({folder, QStringLiteral("bitcoin.conf")});
    if (QFileInfo::exists(own)) return own;
    return filePath({rootDir(Dorvane()), QStringLiteral("dorvane-bitcoin.conf")});
}

// Gathers the logs folder directly below base and those at <chain>/<net>/logs that fit the
// network, then keeps the highest date and sequence number over all of them.
std::optional<QString> latestEnforcerLog(const QString &base, BitcoinNetwork network) {
    QStringList candidates;
    candidates.append(filePath({base, QStringLiteral("logs")}));
    if (QFileInfo::exists(base)) {
        for (const QString &chain : subfolders(base)) {
            const QString chainDir = filePath({base, chain});
            for (const QString &net : subfolders(chainDir)) {
                if (enforcerChainDirMatches(network, chain, net))
                    candidates.append(filePath({chainDir, net, QStringLiteral("logs")}));
            }
        }
    }

    // The anchors demand the whole name, such as "wardline_enforcer.log.2024-05-02.3"; the undated
    // file does not match. Being static, the pattern is built once.
    static const QRegularExpression re(QStringLiteral(R"(^wardline_enforcer\.log\.(\d{4}-\d{2}-\d{2})\.(\d+)$)"));
    std::optional<QString> best;
    QString bestDate;
    QString bestSeq;
    for (const QString &folder : candidates) {
        if (!QFileInfo(folder).isDir()) continue;
        for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            const auto m = re.match(name);
            if (!m.hasMatch()) continue;
            const QString date = m.captured(1);
            const QString seq = m.captured(2);
            // Year-first dates sort correctly as text, but sequence numbers need comparing by
            // value: on one date 10 beats 9. On a full tie the file found first stays.
            const bool greater = !best || date > bestDate || (date == bestDate && compareDecimal(seq, bestSeq) > 0);
            if (greater) {
                best = filePath({folder, name});
                bestDate = date;
                bestSeq = seq;
            }
        }
    }
    return best;
}

// Builds paths without checking that the executable exists; resolveBinaryPath takes the first
// runnable one, so the order here is the order of preference.
QStringList executableCandidates(const Binary &binary, const QString &appDir) {
    const QString name = binary.binary();
    if (!isPlainFileName(name)) return {};
    QString sub;
    if (const auto &extract = binary.effectiveDownload().extractSubfolder) {
        // No Linux entry for the network means no subfolder, and the executable is expected
        // directly in bin.
        sub = linuxEntry(*extract, currentNetwork()).value_or(QString());
        // A subfolder that would lead out of bin ends the search with no candidates, not with a
        // fallback to bin.
        if (!sub.isEmpty() && !isContainedRelativePath(sub)) return {};
    }

    QStringList out;
    const QString bin = binDir(appDir);
    // Outside a sidechain app, a layer 2 executable in bin/test/<name>/<name> is preferred to the
    // regular one, provided that its folder exists.
    if (!isSidechainApp() && binary.chainLayer() == 2) {
        const QString testDir = filePath({bin, QStringLiteral("test"), name});
        if (QFileInfo(testDir).isDir()) out.append(filePath({testDir, name}));
    }
    out.append(filePath({bin, sub, name}));
    if (binary.chainLayer() == 1 && isSidechainApp()) {
        // A sidechain app can also use the layer 1 executable in the neighbouring "dorvane"
        // folder: /x/app leads to /x/dorvane/assets/bin. cleanPath removes a trailing slash first,
        // since path() of "/x/app/" would be "/x/app" and not "/x".
        const QString parent = QFileInfo(QDir::cleanPath(appDir)).path();
        out.append(filePath({binDir(filePath({parent, QStringLiteral("dorvane")})), sub, name}));
    }
    return out;
}

bool isRunnableFile(const QString &path) {
    const QFileInfo info(path);
    // Folders usually carry execute permission too, so isExecutable alone would accept them.
    return info.isFile() && info.isExecutable();
}
