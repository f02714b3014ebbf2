#pragma once

#include <QtGlobal>

// The node wallet's native balance, in satoshis.
struct BalanceResponse {
    qint64 totalSats = 0;
    // The spendable part.
    qint64 availableSats = 0;
};
