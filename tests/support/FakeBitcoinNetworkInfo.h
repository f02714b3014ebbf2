/*
 * Answers the network, id and explorer queries from plain public fields, so a test can change what
 * formatting code sees through the pointer that registerNew() returns.
 */
#pragma once

#include "core/interfaces/BitcoinNetworkInfo.h"
#include "core/utils/ServiceLocator.h"

#include <memory>

// Stands in for the Bitcoin configuration provider in formatting tests.
struct FakeBitcoinNetworkInfo : BitcoinNetworkInfo {
    BitcoinNetwork net = orchestrator::v1::BITCOIN_NETWORK_SIGNET;
    QString id;
    QString explorer;

    BitcoinNetwork network() const override { return net; }
    QString ysselNetworkId() const override { return id; }
    QString ysselExplorerHost() const override { return explorer; }

    static std::shared_ptr<FakeBitcoinNetworkInfo> registerNew(BitcoinNetwork network, QString ysselId = {}) {
        auto fake = std::make_shared<FakeBitcoinNetworkInfo>();
        fake->net = network;
        fake->id = std::move(ysselId);
        // The locator gets the same object that is returned, so a later write to its fields shows
        // in the next query.
        locator().registerSingleton<BitcoinNetworkInfo>(fake);
        return fake;
    }
};
