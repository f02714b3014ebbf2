#include "core/config/Sidechain.h"

#include "core/config/KnownChains.h"
#include "core/utils/Errors.h"

namespace {
// The sidechain row whose default display name is name, or null.
const KnownChain *sidechainNamed(const QString &name) {
    for (const KnownChain &row : knownChains())
        if (row.group == ChainGroup::Sidechain && name == QLatin1String(row.name)) return &row;
    return nullptr;
}
} // namespace

QString Sidechain::registryKey() const {
    // A known chain's key is its chains configuration key ("Grenholt Accord" is "ulvee").
    if (const KnownChain *row = sidechainNamed(name())) return QString::fromLatin1(row->jsonKey);
    return name().toLower();
}

SidechainPtr Sidechain::fromBinary(const Binary &binary) {
    const KnownChain *row = sidechainNamed(binary.name());
    if (!row) throw StateError(("Unknown sidechain binary type: " + binary.className()).toStdString());
    BinaryArgs a;
    a.name = binary.name();
    a.version = binary.version();
    a.description = binary.description();
    a.repoUrl = binary.repoUrl();
    a.directories = binary.directoriesPtr();
    a.metadata = binary.metadataPtr();
    a.port = binary.port();
    a.chainLayer = binary.chainLayer();
    return std::static_pointer_cast<Sidechain>(row->make(std::move(a)));
}
