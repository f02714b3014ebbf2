#pragma once

#include "core/classes/NetworkExtensions.h"

#include <QString>

// How the active network's coin is named.
struct Ticker {
    QString name;
    QString symbol;
    QString subunit; // plural name of the smallest unit
    QString subunitSingular;
    QString subunitLabel; // the smallest unit in unit choices

    bool operator==(const Ticker &) const = default;

    static const Ticker &bitcoin();
    static const Ticker &ysselBetanet();
    static const Ticker &yssel();

    // Bitcoin on every network but Yssel; on Yssel by deployment id.
    static const Ticker &forNetwork(BitcoinNetwork network, const QString &ysselNetworkId);
};

// The ticker of the network the registered BitcoinNetworkInfo reports (Bitcoin
// while none is registered).
const Ticker &activeTicker();
