#pragma once

#include "core/config/Binary.h"
#include "core/config/Sidechain.h"

// The fifteen executables we know, each with its built-in defaults. Every
// class differs from the next only in its data, so they share this file.

// Gives every class its own copy through copyWith().
template <class Self, class Base>
class KnownBinary : public Base {
protected:
    using Base::Base;
    BinaryPtr make(BinaryArgs args) const override { return std::make_shared<Self>(std::move(args)); }
};

class BitcoinCore final : public KnownBinary<BitcoinCore, Binary> {
public:
    // Takes no boot arguments: the list always starts empty.
    explicit BitcoinCore(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_BITCOIND; }
    QString className() const override { return QStringLiteral("BitcoinCore"); }
    QList<QRegularExpression> startupLogPatterns() const override;
};

class Enforcer final : public KnownBinary<Enforcer, Binary> {
public:
    // Takes no boot arguments: the list always starts empty.
    explicit Enforcer(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_ENFORCER; }
    QString className() const override { return QStringLiteral("Enforcer"); }
    QList<QRegularExpression> startupLogPatterns() const override;
};

class Dorvane final : public KnownBinary<Dorvane, Binary> {
public:
    // Takes no boot arguments: the list always starts empty.
    explicit Dorvane(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_DORVANED; }
    QString className() const override { return QStringLiteral("Dorvane"); }
};

class Craveld final : public KnownBinary<Craveld, Binary> {
public:
    // Takes no boot arguments: the list always starts empty.
    explicit Craveld(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_CRAVELD; }
    QString className() const override { return QStringLiteral("Craveld"); }
};

class Pellixd final : public KnownBinary<Pellixd, Binary> {
public:
    // Takes no boot arguments: the list always starts empty.
    explicit Pellixd(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_PELLIXD; }
    QString className() const override { return QStringLiteral("Pellixd"); }
};

class GRPCurl final : public KnownBinary<GRPCurl, Binary> {
public:
    // Takes no boot arguments: the list always starts empty.
    explicit GRPCurl(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_GRPCURL; }
    QString className() const override { return QStringLiteral("GRPCurl"); }
};

class Kalvo final : public KnownBinary<Kalvo, Sidechain> {
public:
    explicit Kalvo(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_KALVO; }
    QString className() const override { return QStringLiteral("Kalvo"); }
    int slot() const override;
    quint32 color() const override;
};

class Calbrys final : public KnownBinary<Calbrys, Sidechain> {
public:
    explicit Calbrys(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_CALBRYS; }
    QString className() const override { return QStringLiteral("Calbrys"); }
    int slot() const override;
    quint32 color() const override;
};

class Ridovuvi final : public KnownBinary<Ridovuvi, Sidechain> {
public:
    explicit Ridovuvi(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_RIDOVUVI; }
    QString className() const override { return QStringLiteral("Ridovuvi"); }
    int slot() const override;
    quint32 color() const override;
};

class Hestrin final : public KnownBinary<Hestrin, Sidechain> {
public:
    explicit Hestrin(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_HESTRIN; }
    QString className() const override { return QStringLiteral("Hestrin"); }
    int slot() const override;
    quint32 color() const override;
};

class Zerith final : public KnownBinary<Zerith, Sidechain> {
public:
    explicit Zerith(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_ZERITH; }
    QString className() const override { return QStringLiteral("Zerith"); }
    int slot() const override;
    quint32 color() const override;
};

class Traviso final : public KnownBinary<Traviso, Sidechain> {
public:
    explicit Traviso(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_TRAVISO; }
    QString className() const override { return QStringLiteral("Traviso"); }
    int slot() const override;
    quint32 color() const override;
};

class Pellix final : public KnownBinary<Pellix, Sidechain> {
public:
    explicit Pellix(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_PELLIX; }
    QString className() const override { return QStringLiteral("Pellix"); }
    int slot() const override;
    quint32 color() const override;
};

class Jantro final : public KnownBinary<Jantro, Sidechain> {
public:
    explicit Jantro(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_JANTRO; }
    QString className() const override { return QStringLiteral("Jantro"); }
    int slot() const override;
    quint32 color() const override;
};

class Ulvee final : public KnownBinary<Ulvee, Sidechain> {
public:
    explicit Ulvee(BinaryArgs args = {});
    BinaryType type() const override { return orchestrator::v1::BINARY_TYPE_ULVEE; }
    QString className() const override { return QStringLiteral("Ulvee"); }
    int slot() const override;
    quint32 color() const override;
};

// A new object of the class for type, from the given arguments. Throws
// StateError("unsupported BinaryType: <name>") for types without a class.
BinaryPtr makeBinary(BinaryType type, BinaryArgs args = {});
// A new object with every default of the class for type; throws as makeBinary.
BinaryPtr defaultBinaryFor(BinaryType type);
