/*
 * Pins down the names given to Bitcoin networks and the number lookups over generated protobuf
 * enums. The first test walks a table of networks through three name functions, then checks the
 * order of the full network list. The second goes from numbers to enum values and back to names,
 * where a number without a declared value must give nothing. Neither test needs setup or shares
 * state.
 */
#include "core/classes/NetworkExtensions.h"
#include "core/classes/ProtoEnum.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "orchestrator/v1/binary_type.pb.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace orchestrator::v1;

TEST(NetworkExtensions, TablesPerNetwork) {
    // Yssel has its own readable and display names but gives "main" as its core network, just as
    // mainnet does. Unspecified, unknown and the undeclared number 6 must all end in the same
    // unknown texts.
    const struct {
        BitcoinNetwork network;
        const char *readable, *display, *core;
    } rows[] = {
        {BITCOIN_NETWORK_MAINNET, "mainnet", "BTC Mainnet", "main"},
        {BITCOIN_NETWORK_YSSEL, "yssel", "Yssel", "main"},
        {BITCOIN_NETWORK_SIGNET, "signet", "Brask-Signet", "signet"},
        {BITCOIN_NETWORK_REGTEST, "regtest", "Regtest", "regtest"},
        {BITCOIN_NETWORK_TESTNET, "testnet", "Testnet3", "test"},
        {BITCOIN_NETWORK_UNSPECIFIED, "unknown", "Unknown", "unknown"},
        {BITCOIN_NETWORK_UNKNOWN, "unknown", "Unknown", "unknown"},
        {BitcoinNetwork(6), "unknown", "Unknown", "unknown"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(int(r.network));
        EXPECT_EQ(NetworkExtensions::toReadableNet(r.network), r.readable);
        EXPECT_EQ(NetworkExtensions::toDisplayName(r.network), r.display);
        EXPECT_EQ(NetworkExtensions::toCoreNetwork(r.network), r.core);
    }
    EXPECT_EQ(NetworkExtensions::allNetworks(),
              (QList<BitcoinNetwork>{BITCOIN_NETWORK_UNSPECIFIED, BITCOIN_NETWORK_UNKNOWN, BITCOIN_NETWORK_MAINNET,
                                     BITCOIN_NETWORK_REGTEST, BITCOIN_NETWORK_SIGNET, BITCOIN_NETWORK_TESTNET,
                                     BITCOIN_NETWORK_YSSEL}));
}

TEST(ProtoEnum, ValueOfGivesNothingForGapsNegativesAndNumbersBeyondTheTable) {
    EXPECT_EQ(ProtoEnum::valueOf<BinaryType>(7), BINARY_TYPE_RIDOVUVI);
    EXPECT_EQ(ProtoEnum::valueOf<BinaryType>(18), BINARY_TYPE_JANTRO);
    EXPECT_EQ(ProtoEnum::valueOf<BinaryType>(0), BINARY_TYPE_UNSPECIFIED);
    // 14 and 16 are gaps inside the range, 19 is one past the last value, and the other two try a
    // negative and a very large number.
    for (int missing : {14, 16, 19, -1, 1 << 30})
        EXPECT_EQ(ProtoEnum::valueOf<BinaryType>(missing), std::nullopt) << missing;
    EXPECT_EQ(ProtoEnum::valueOf<BitcoinNetwork>(6), std::nullopt);
    EXPECT_EQ(ProtoEnum::valueOf<walletmanager::v1::AddressType>(2), walletmanager::v1::ADDRESS_TYPE_TAPROOT);
    EXPECT_EQ(ProtoEnum::valueOf<walletmanager::v1::AddressType>(3), std::nullopt);

    const auto all = ProtoEnum::values<BinaryType>();
    // The numbers 0 to 18 make 19; without the gaps at 14 and 16 that leaves 17 values.
    EXPECT_EQ(all.size(), 17);
    EXPECT_EQ(all.front(), BINARY_TYPE_UNSPECIFIED);
    EXPECT_EQ(all.back(), BINARY_TYPE_JANTRO);
    EXPECT_EQ(ProtoEnum::name(BINARY_TYPE_BITCOIND), "BINARY_TYPE_BITCOIND");
    EXPECT_EQ(ProtoEnum::name(BinaryType(14)), "");
}

} // namespace
