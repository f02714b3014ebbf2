/*
 * Supplies the texts for operating systems, binary types and networks, and builds tables that
 * repeat one OS map under every network.
 */
#include "core/config/BinaryTables.h"

#include "core/classes/ProtoEnum.h"

#include <QHash>

QString osName(OS os) {
    switch (os) {
    case OS::Linux: return QStringLiteral("linux");
    case OS::MacOS: return QStringLiteral("macos");
    case OS::Windows: return QStringLiteral("windows");
    case OS::Android: return QStringLiteral("android");
    case OS::IOS: return QStringLiteral("ios");
    }
    // Reached only by a value outside the enum; the switch has no default.
    return QString();
}

NetworkTable allNetworks(const OsMap &osMap) {
    NetworkTable table;
    for (BitcoinNetwork n : NetworkExtensions::allNetworks()) table.insert(n, osMap);
    return table;
}

// Android and iOS get no entry.
NetworkTable allPlatforms(const QString &name) {
    OsMap m;
    m.insert(OS::Linux, name);
    m.insert(OS::MacOS, name);
    m.insert(OS::Windows, name);
    return allNetworks(m);
}

QString binaryTypeName(BinaryType type) {
    // Every balance poll names its binary: the schema's names are read once.
    static const QHash<int, QString> names = [] {
        QHash<int, QString> out;
        for (const BinaryType t : ProtoEnum::values<BinaryType>()) out.insert(int(t), ProtoEnum::name(t));
        return out;
    }();
    // A type the schema does not list comes back as its number in digits, so a message still
    // identifies it.
    const auto it = names.constFind(int(type));
    return it != names.cend() ? *it : QString::number(int(type));
}

QString bitcoinNetworkName(BitcoinNetwork network) {
    const QString name = ProtoEnum::name(network);
    // An empty name from ProtoEnum marks a value without one.
    return name.isEmpty() ? QString::number(int(network)) : name;
}
