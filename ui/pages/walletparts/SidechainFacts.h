#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class SidechainRPC;

// The running sidechain's display name; "Sidechain" while the client's
// binary has no descriptor yet.
QString sidechainNameOf(const SidechainRPC &rpc);

// The node's fee estimate for a sidechain send, in whole coins, within limitMs.
QCoro::Task<double> estimateSidechainFeeOf(std::shared_ptr<SidechainRPC> rpc, int limitMs);
