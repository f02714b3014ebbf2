#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The state of one AMM pool.
struct AmmPoolState {
    qint64 reserve0 = 0;
    qint64 reserve1 = 0;
    qint64 outstandingLpTokens = 0;
    QString creationTxid;

    // All four members required; TypeError otherwise.
    static AmmPoolState fromJson(const nlohmann::ordered_json &object);
};
