#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/rpcs/sidechain/CoreTransaction.h"
#include "core/rpcs/sidechain/SidechainUTXO.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Logger;
class SidechainRPC;

// The sidechain wallet's transactions (newest first) and unspent outputs,
// reloaded on every change of the sidechain client and on every new block.
// Lists compare by value, so an unchanged answer notifies nobody.
class SidechainTransactionsProvider : public ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kCallLimitMs = kDefaultCallLimitMs;

    explicit SidechainTransactionsProvider(QObject *parent = nullptr);
    ~SidechainTransactionsProvider() override;

    const std::vector<CoreTransaction> &transactions() const { return transactions_; }
    const SidechainUTXOList &utxos() const { return utxos_; }
    bool initialized() const { return initialized_; }
    bool utxosLoaded() const { return utxosLoaded_; }
    bool fetching() const { return fetching_; }

    // Single-flight.
    QCoro::Task<void> fetch();
    void dispose() override;

    static bool sameUtxos(const SidechainUTXOList &a, const SidechainUTXOList &b);

private:
    std::shared_ptr<SidechainRPC> rpc_;
    std::shared_ptr<Logger> log_;
    std::vector<CoreTransaction> transactions_;
    SidechainUTXOList utxos_;
    bool initialized_ = false;
    bool utxosLoaded_ = false;
    bool fetching_ = false;
    // The node may never list transactions: its failure is logged once per text.
    std::optional<QString> loggedTransactionsError_;
    QMetaObject::Connection clientListener_;
    QMetaObject::Connection newBlockListener_;
};
