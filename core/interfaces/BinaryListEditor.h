#pragma once

#include "core/config/Binary.h"

#include <functional>

// What the layer-1 clients change in the binary provider's list: one
// descriptor replaced by what a transform makes of it. The provider implements
// this and registers itself under this type as well (registerAlias).
class BinaryListEditor {
public:
    using Transform = std::function<BinaryPtr(const BinaryPtr &)>;

    virtual ~BinaryListEditor() = default;

    // Calls transform on the first descriptor of type; a different object
    // takes its place and listeners are told; the same object changes nothing.
    virtual void updateBinary(BinaryType type, const Transform &transform) = 0;
};
