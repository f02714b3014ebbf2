/*
 * Builds executable objects by type through their rows in the table.
 */
#include "core/config/KnownBinaries.h"

BinaryPtr makeBinary(BinaryType type, BinaryArgs args) { return knownChain(type).make(std::move(args)); }

BinaryPtr defaultBinaryFor(BinaryType type) { return makeBinary(type); }
