/*
 * Lays transactions out as plain values, seven for each, so two results are equal only when count,
 * order and these fields agree.
 */
#include "ui/pages/walletparts/TrackedTransactions.h"

QVariant trackedTransactions(const std::vector<CoreTransaction> &transactions) {
    QVariantList list;
    list.reserve(qsizetype(transactions.size()));
    for (const CoreTransaction &t : transactions) {
        list.append(QVariantList{t.txid, t.address, t.category, t.amount, t.fee, t.confirmations, t.time});
    }
    return list;
}
