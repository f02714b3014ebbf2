#pragma once

#include "core/config/Binary.h"
#include "core/config/PathNames.h"

#include <QStringList>
#include <optional>

// Folders, log files and executable candidates of a Binary. Paths are built
// with "/"; nothing here creates or writes files. What the configuration
// providers know is read from the service locator at each call: the network
// (BitcoinNetworkInfo) and the detected Bitcoin Core folder
// (BitcoinDataDirSource) are required; the EnforcerConfSource and the
// SidechainConfSource are optional.

// The non-empty parts joined with "/".
QString filePath(const QStringList &parts);

// The executables folder of a base folder: <folder>/assets/bin.
QString binDir(const QString &folder);

// The home base of data folders: the Dorvane home override, else HOME, else
// USERPROFILE; <home>/.local/share for all but Bitcoin Core and Ulvee.
QString appdir(const Binary &binary);
// <appdir>/<the Linux folder name of network>.
QString rootDirNetwork(const Binary &binary, BitcoinNetwork network);
// The configured data folder when it is the same on every network.
QString rootDir(const Binary &binary);
// The data folder in use (a daemon-detected or configured override first).
QString datadir(const Binary &binary);
// The network-specific data folder in use.
QString datadirNetwork(const Binary &binary);
// The current log file; empty for executables without one.
QString logPath(const Binary &binary);
// The bitcoin.conf in use: the node's own when it exists, else the one the
// daemon keeps in the Dorvane folder. The argument is not consulted.
QString confFile(const Binary &bitcoinCore);
// The newest dated enforcer log below base for network, or nothing.
std::optional<QString> latestEnforcerLog(const QString &base, BitcoinNetwork network);

// Where resolveBinaryPath (BinaryDownload.h) looks, in order. Empty when the executable
// or subfolder name could leave its folder.
QStringList executableCandidates(const Binary &binary, const QString &appDir);

// A regular file (after links) that may be executed.
bool isRunnableFile(const QString &path);
