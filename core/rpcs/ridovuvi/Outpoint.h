#pragma once

#include "core/rpcs/sidechain/OutpointType.h"

#include <QString>
#include <nlohmann/json.hpp>

// A UTXO's outpoint: its text form and the kind it names.
struct Outpoint {
    QString id;
    OutpointType type = OutpointType::regular;

    // The kinds are tried in order (Regular, Coinbase, Payout,
    // UnsuccessfulWithdrawal, Deposit); the first member of the right type
    // decides. Throws FormatError "unknown outpoint kind: <member names>"
    // when none does.
    static Outpoint fromJson(const nlohmann::ordered_json &object);
};
