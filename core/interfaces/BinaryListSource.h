#pragma once

#include "core/config/Binary.h"

#include <QList>

// What the per-daemon connections read of the binary provider: its current
// list of descriptors. The provider implements this and registers itself
// under this type as well (registerAlias), so connections need no provider
// header.
class BinaryListSource {
public:
    virtual ~BinaryListSource() = default;

    virtual QList<BinaryPtr> binaries() const = 0;
};
