#include "core/config/Sidechain.h"

#include "core/config/KnownBinaries.h"
#include "core/utils/Errors.h"

QString Sidechain::registryKey() const {
    if (name() == QLatin1String("Grenholt Accord")) return QStringLiteral("ulvee");
    return name().toLower();
}

namespace {
template <class T>
SidechainPtr rebuild(const Binary &b) {
    BinaryArgs a;
    a.name = b.name();
    a.version = b.version();
    a.description = b.description();
    a.repoUrl = b.repoUrl();
    a.directories = b.directoriesPtr();
    a.metadata = b.metadataPtr();
    a.port = b.port();
    a.chainLayer = b.chainLayer();
    return std::make_shared<T>(std::move(a));
}
} // namespace

SidechainPtr Sidechain::fromBinary(const Binary &binary) {
    const QString &n = binary.name();
    if (n == QLatin1String("Pellix")) return rebuild<Pellix>(binary);
    if (n == QLatin1String("Kalvo")) return rebuild<Kalvo>(binary);
    if (n == QLatin1String("Calbrys")) return rebuild<Calbrys>(binary);
    if (n == QLatin1String("Ridovuvi")) return rebuild<Ridovuvi>(binary);
    if (n == QLatin1String("Hestrin")) return rebuild<Hestrin>(binary);
    if (n == QLatin1String("Zerith")) return rebuild<Zerith>(binary);
    if (n == QLatin1String("Traviso")) return rebuild<Traviso>(binary);
    if (n == QLatin1String("Grenholt Accord")) return rebuild<Ulvee>(binary);
    if (n == QLatin1String("Jantro")) return rebuild<Jantro>(binary);
    throw StateError(("Unknown sidechain binary type: " + binary.className()).toStdString());
}
