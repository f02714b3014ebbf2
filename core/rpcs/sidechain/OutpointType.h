#pragma once

#include <QString>

// The kind of a sidechain UTXO: the first five come from the outpoint, the
// last three from the output's content (which takes precedence).
enum class OutpointType {
    regular,
    coinbase,
    payout,
    unsuccessfulWithdrawal,
    deposit,
    velmora,
    velmoraControl,
    ammLpToken,
};

// "OutpointType.regular" and so on.
QString toString(OutpointType type);
