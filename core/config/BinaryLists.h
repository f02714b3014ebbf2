#pragma once

#include "core/config/Binary.h"
#include "core/config/KnownChains.h"

#include <QList>
#include <functional>

// The configured descriptor of type when the registered ChainsConfigProvider
// has a usable entry (external entries included), else makeDefault().
BinaryPtr resolveFromConfig(BinaryType type, const std::function<BinaryPtr()> &makeDefault);

// The known executables of a group, in the table's order, resolved anew on each call.
QList<BinaryPtr> binariesOf(ChainGroup group);
// The nine sidechains, resolved anew on each call.
QList<BinaryPtr> sidechainBinaries();
// Bitcoin Core, the enforcer, the Dorvane daemon and the orchestrator, resolved anew on each call.
QList<BinaryPtr> coreBinaries();
