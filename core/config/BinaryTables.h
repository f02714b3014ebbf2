#pragma once

#include "core/classes/NetworkExtensions.h"
#include "orchestrator/v1/binary_type.pb.h"

#include <QMap>
#include <QString>
#include <array>

using BinaryType = orchestrator::v1::BinaryType;

// Operating systems a download recipe or folder table can name. Only the
// Linux entries are ever read here; the others travel along as data.
enum class OS { Linux, MacOS, Windows, Android, IOS };

inline constexpr std::array<OS, 5> kAllOSes{OS::Linux, OS::MacOS, OS::Windows, OS::Android, OS::IOS};

// "linux", "macos", "windows", "android", "ios".
QString osName(OS os);

// OS -> text; an empty text means nothing for that OS.
using OsMap = QMap<OS, QString>;
// Network -> OS map.
using NetworkTable = QMap<BitcoinNetwork, OsMap>;

// The same OS map under every network.
NetworkTable allNetworks(const OsMap &osMap);
// `name` for linux, macos and windows, on every network.
NetworkTable allPlatforms(const QString &name);

// The enum value's name ("BINARY_TYPE_RIDOVUVI"), or its number when it has none.
QString binaryTypeName(BinaryType type);
QString bitcoinNetworkName(BitcoinNetwork network);
