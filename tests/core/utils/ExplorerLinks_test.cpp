/*
 * Checks which explorer host belongs to a network and how transaction and block links are built on
 * it. The Yssel host can come from the registered network info, so the locator is cleared before
 * the defaults are read and again at the end.
 */
#include "core/formats/ExplorerLinks.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace orchestrator::v1;

TEST(ExplorerLinks, HostPerNetworkAlwaysHttps) {
    locator().reset();
    const QString mainnet = explorerHost(BITCOIN_NETWORK_MAINNET);
    const QString signet = explorerHost(BITCOIN_NETWORK_SIGNET);
    const QString ysselDefault = explorerHost(BITCOIN_NETWORK_YSSEL);
    EXPECT_EQ(mainnet, "mempool.space");
    // The host text may carry a path, which then stands before /tx or /block in the link.
    EXPECT_EQ(explorerHost(BITCOIN_NETWORK_TESTNET), "mempool.space/testnet");
    EXPECT_EQ(explorerHost(BITCOIN_NETWORK_REGTEST), signet);
    EXPECT_EQ(explorerHost(BITCOIN_NETWORK_UNSPECIFIED), signet);
    EXPECT_FALSE(ysselDefault.isEmpty());

    EXPECT_EQ(mempoolTxUrl("abc123", BITCOIN_NETWORK_MAINNET), "https://mempool.space/tx/abc123");
    EXPECT_EQ(mempoolBlockUrl("00ff", BITCOIN_NETWORK_TESTNET), "https://mempool.space/testnet/block/00ff");

    auto info = FakeBitcoinNetworkInfo::registerNew(BITCOIN_NETWORK_YSSEL);
    EXPECT_EQ(explorerHost(BITCOIN_NETWORK_YSSEL), ysselDefault);
    // Setting the explorer moves the Yssel links alone; mainnet keeps its host.
    info->explorer = "explorer.example.org";
    EXPECT_EQ(mempoolTxUrl("t", BITCOIN_NETWORK_YSSEL), "https://explorer.example.org/tx/t");
    EXPECT_EQ(explorerHost(BITCOIN_NETWORK_MAINNET), mainnet);
    locator().reset();
}

} // namespace
