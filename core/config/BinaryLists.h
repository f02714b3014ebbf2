#pragma once

#include "core/config/Binary.h"

#include <QList>
#include <functional>

// The configured descriptor of type when the registered ChainsConfigProvider
// has a usable entry (external entries included), else makeDefault().
BinaryPtr resolveFromConfig(BinaryType type, const std::function<BinaryPtr()> &makeDefault);

// The nine sidechains, resolved anew on each call.
QList<BinaryPtr> sidechainBinaries();
// Bitcoin Core, the enforcer, the Dorvane daemon and the orchestrator, resolved anew on each call.
QList<BinaryPtr> coreBinaries();
