/*
 * Hands the one sidechain client to the balance base class as a single-element list, which makes
 * it the main connection the accessors report on.
 */
#include "core/providers/chain/SidechainBalanceProvider.h"

#include "core/interfaces/SidechainRPC.h"

namespace {
QList<std::shared_ptr<RPCConnection>> only(std::shared_ptr<SidechainRPC> rpc) {
    QList<std::shared_ptr<RPCConnection>> list;
    list.append(std::move(rpc));
    return list;
}
} // namespace

SidechainBalanceProvider::SidechainBalanceProvider(std::shared_ptr<SidechainRPC> sidechainRpc, QObject *parent)
    : BalanceProvider(only(std::move(sidechainRpc)), parent) {}
