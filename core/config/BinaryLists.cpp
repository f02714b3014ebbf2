/*
 * Builds the lists of known executables by walking the knownChains() table and resolving each row
 * of the wanted group, from the configuration if it yields a descriptor and from the class default
 * otherwise.
 */
#include "core/config/BinaryLists.h"

#include "core/config/ChainsConfigProvider.h"
#include "core/config/KnownBinaries.h"
#include "core/config/KnownChains.h"
#include "core/utils/ServiceLocator.h"

using namespace orchestrator::v1;

BinaryPtr resolveFromConfig(BinaryType type, const std::function<BinaryPtr()> &makeDefault) {
    if (auto provider = locator().maybeGet<ChainsConfigProvider>()) {
        // A null result, from an absent or unparsable entry, falls through to the default.
        if (BinaryPtr configured = provider->buildBinaryByType(type)) return configured;
    }
    return makeDefault();
}

QList<BinaryPtr> binariesOf(ChainGroup group) {
    QList<BinaryPtr> out;
    for (const KnownChain &row : knownChains()) {
        if (row.group != group) continue;
        const BinaryType t = row.type;
        out.append(resolveFromConfig(t, [t] { return defaultBinaryFor(t); }));
    }
    return out;
}

QList<BinaryPtr> sidechainBinaries() { return binariesOf(ChainGroup::Sidechain); }

QList<BinaryPtr> coreBinaries() { return binariesOf(ChainGroup::Core); }
