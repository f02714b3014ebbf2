#pragma once

#include "core/config/Binary.h"
#include "core/config/KnownChains.h"
#include "core/config/Sidechain.h"

#include <type_traits>

// The classes of the fifteen executables we know. Each is only a name for
// its row of the known-chains table (KnownChains.cpp), which holds all of
// its data; code tells executables apart by these classes.

// Gives every class its row's defaults, its own copy through copyWith() and,
// for sidechains, its slot and colour.
template <class Self, class Base, BinaryType Type>
class KnownBinary : public Base {
public:
    // Only sidechains take boot arguments; the others' list always starts empty.
    explicit KnownBinary(BinaryArgs args = {})
        : Base(std::is_base_of_v<Sidechain, Base> ? std::move(args) : withoutBootArgs(std::move(args)),
               knownChainDefaults(knownChain(Type))) {}

    BinaryType type() const override { return Type; }
    QString className() const override { return QString::fromLatin1(knownChain(Type).className); }
    QList<QRegularExpression> startupLogPatterns() const override {
        return knownChainStartupPatterns(knownChain(Type));
    }

protected:
    BinaryPtr make(BinaryArgs args) const override { return std::make_shared<Self>(std::move(args)); }

private:
    static BinaryArgs withoutBootArgs(BinaryArgs args) {
        args.extraBootArgs.reset();
        return args;
    }
};

template <class Self, BinaryType Type>
class KnownSidechain : public KnownBinary<Self, Sidechain, Type> {
public:
    using KnownBinary<Self, Sidechain, Type>::KnownBinary;
    int slot() const override { return knownChain(Type).slot; }
    quint32 color() const override { return knownChain(Type).color; }
};

// ---- Layer-1 backends and tools ----
class BitcoinCore final : public KnownBinary<BitcoinCore, Binary, orchestrator::v1::BINARY_TYPE_BITCOIND> {
    using KnownBinary::KnownBinary;
};
class Enforcer final : public KnownBinary<Enforcer, Binary, orchestrator::v1::BINARY_TYPE_ENFORCER> {
    using KnownBinary::KnownBinary;
};
class Dorvane final : public KnownBinary<Dorvane, Binary, orchestrator::v1::BINARY_TYPE_DORVANED> {
    using KnownBinary::KnownBinary;
};
class Craveld final : public KnownBinary<Craveld, Binary, orchestrator::v1::BINARY_TYPE_CRAVELD> {
    using KnownBinary::KnownBinary;
};
class Pellixd final : public KnownBinary<Pellixd, Binary, orchestrator::v1::BINARY_TYPE_PELLIXD> {
    using KnownBinary::KnownBinary;
};
class GRPCurl final : public KnownBinary<GRPCurl, Binary, orchestrator::v1::BINARY_TYPE_GRPCURL> {
    using KnownBinary::KnownBinary;
};

// ---- Sidechains ----
class Kalvo final : public KnownSidechain<Kalvo, orchestrator::v1::BINARY_TYPE_KALVO> {
    using KnownSidechain::KnownSidechain;
};
class Calbrys final : public KnownSidechain<Calbrys, orchestrator::v1::BINARY_TYPE_CALBRYS> {
    using KnownSidechain::KnownSidechain;
};
class Ridovuvi final : public KnownSidechain<Ridovuvi, orchestrator::v1::BINARY_TYPE_RIDOVUVI> {
    using KnownSidechain::KnownSidechain;
};
class Hestrin final : public KnownSidechain<Hestrin, orchestrator::v1::BINARY_TYPE_HESTRIN> {
    using KnownSidechain::KnownSidechain;
};
class Zerith final : public KnownSidechain<Zerith, orchestrator::v1::BINARY_TYPE_ZERITH> {
    using KnownSidechain::KnownSidechain;
};
class Traviso final : public KnownSidechain<Traviso, orchestrator::v1::BINARY_TYPE_TRAVISO> {
    using KnownSidechain::KnownSidechain;
};
class Pellix final : public KnownSidechain<Pellix, orchestrator::v1::BINARY_TYPE_PELLIX> {
    using KnownSidechain::KnownSidechain;
};
class Jantro final : public KnownSidechain<Jantro, orchestrator::v1::BINARY_TYPE_JANTRO> {
    using KnownSidechain::KnownSidechain;
};
class Ulvee final : public KnownSidechain<Ulvee, orchestrator::v1::BINARY_TYPE_ULVEE> {
    using KnownSidechain::KnownSidechain;
};

// A new object of the class for type, from the given arguments. Throws
// StateError("unsupported BinaryType: <name>") for types without a class.
BinaryPtr makeBinary(BinaryType type, BinaryArgs args = {});
// A new object with every default of the class for type; throws as makeBinary.
BinaryPtr defaultBinaryFor(BinaryType type);
