#include "core/config/BinaryLists.h"

#include "core/config/ChainsConfigProvider.h"
#include "core/config/KnownBinaries.h"
#include "core/utils/ServiceLocator.h"

using namespace orchestrator::v1;

BinaryPtr resolveFromConfig(BinaryType type, const std::function<BinaryPtr()> &makeDefault) {
    if (auto provider = locator().maybeGet<ChainsConfigProvider>()) {
        if (BinaryPtr configured = provider->buildBinaryByType(type)) return configured;
    }
    return makeDefault();
}

namespace {
QList<BinaryPtr> resolveAll(std::initializer_list<BinaryType> types) {
    QList<BinaryPtr> out;
    for (BinaryType t : types) out.append(resolveFromConfig(t, [t] { return defaultBinaryFor(t); }));
    return out;
}
} // namespace

QList<BinaryPtr> sidechainBinaries() {
    return resolveAll({BINARY_TYPE_KALVO, BINARY_TYPE_HESTRIN, BINARY_TYPE_ZERITH, BINARY_TYPE_CALBRYS,
                       BINARY_TYPE_RIDOVUVI, BINARY_TYPE_TRAVISO, BINARY_TYPE_PELLIX, BINARY_TYPE_ULVEE,
                       BINARY_TYPE_JANTRO});
}

QList<BinaryPtr> coreBinaries() {
    return resolveAll({BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_DORVANED, BINARY_TYPE_CRAVELD});
}
