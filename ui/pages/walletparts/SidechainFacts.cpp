#include "ui/pages/walletparts/SidechainFacts.h"

#include "core/interfaces/SidechainRPC.h"
#include "core/rpcs/transport/TaskTimeLimit.h"

QString sidechainNameOf(const SidechainRPC &rpc) {
    try {
        return rpc.chain()->name();
    } catch (const std::exception &) {
        return QStringLiteral("Sidechain");
    }
}

QCoro::Task<double> estimateSidechainFeeOf(std::shared_ptr<SidechainRPC> rpc, int limitMs) {
    const auto estimate = [rpc] { return rpc->sideEstimateFee(); };
    co_return co_await withTimeLimit(limitMs, QStringLiteral("sideEstimateFee"), estimate);
}
