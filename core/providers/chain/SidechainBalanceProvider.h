#pragma once

#include "core/providers/chain/BalanceProvider.h"
#include "core/providers/network/NetworkScoped.h"

class SidechainRPC;

// The balance of the product's sidechain node wallet; also registered as
// BalanceProvider. Its figures belong to one network.
class SidechainBalanceProvider : public BalanceProvider, public NetworkScoped {
    Q_OBJECT
public:
    explicit SidechainBalanceProvider(std::shared_ptr<SidechainRPC> sidechainRpc, QObject *parent = nullptr);

    QCoro::Task<void> onNetworkChanged() override { return BalanceProvider::onNetworkChanged(); }
};
