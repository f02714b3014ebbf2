#pragma once

#include "core/config/Binary.h"

class Sidechain;
using SidechainPtr = std::shared_ptr<Sidechain>;

// A layer-2 chain's node: a Binary with its BIP300 slot, colour and registry key.
class Sidechain : public Binary {
public:
    // The BIP300 sidechain slot.
    virtual int slot() const = 0;
    // The chain's colour in the interface, 0xAARRGGBB.
    virtual quint32 color() const = 0;
    // The chain's key in settings keys, configuration file names and
    // environment-variable prefixes ("ridovuvi").
    QString registryKey() const;

    // A new object of the class whose default display name equals the given
    // binary's name, carrying its identity, folders, recipes, port and layer.
    // Throws StateError("Unknown sidechain binary type: <class>") for any other name.
    static SidechainPtr fromBinary(const Binary &binary);

protected:
    using Binary::Binary;
};
