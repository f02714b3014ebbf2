#include "core/config/BinaryTables.h"

#include "core/classes/ProtoEnum.h"

QString osName(OS os) {
    switch (os) {
    case OS::Linux: return QStringLiteral("linux");
    case OS::MacOS: return QStringLiteral("macos");
    case OS::Windows: return QStringLiteral("windows");
    case OS::Android: return QStringLiteral("android");
    case OS::IOS: return QStringLiteral("ios");
    }
    return QString();
}

NetworkTable allNetworks(const OsMap &osMap) {
    NetworkTable table;
    for (BitcoinNetwork n : NetworkExtensions::allNetworks()) table.insert(n, osMap);
    return table;
}

NetworkTable allPlatforms(const QString &name) {
    OsMap m;
    m.insert(OS::Linux, name);
    m.insert(OS::MacOS, name);
    m.insert(OS::Windows, name);
    return allNetworks(m);
}

QString binaryTypeName(BinaryType type) {
    const QString name = ProtoEnum::name(type);
    return name.isEmpty() ? QString::number(int(type)) : name;
}

QString bitcoinNetworkName(BitcoinNetwork network) {
    const QString name = ProtoEnum::name(network);
    return name.isEmpty() ? QString::number(int(network)) : name;
}
