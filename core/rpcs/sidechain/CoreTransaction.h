#pragma once

#include <QString>

// One wallet transaction as the sidechain and mainchain transaction lists
// show it.
struct CoreTransaction {
    QString txid;
    QString address;
    QString category;
    // Whole coins; negative for spends.
    double amount = 0.0;
    double fee = 0.0;
    qint64 confirmations = 0;
    // Unix seconds.
    qint64 time = 0;

    bool operator==(const CoreTransaction &) const = default;
};
