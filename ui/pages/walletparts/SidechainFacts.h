#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class ChangeNotifier;
class SidechainRPC;

// The running sidechain's display name; "Sidechain" while the client's
// binary has no descriptor yet.
QString sidechainNameOf(const SidechainRPC &rpc);

// The node's fee estimate for a sidechain send, in whole coins, within limitMs.
QCoro::Task<double> estimateSidechainFeeOf(std::shared_ptr<SidechainRPC> rpc, int limitMs);

// The same estimate held by a view model: once it comes, and while model is
// still there, fee (one of model's members) holds it and model notifies.
QCoro::Task<void> holdSidechainFeeOf(ChangeNotifier *model, std::optional<double> *fee,
                                     std::shared_ptr<SidechainRPC> rpc, int limitMs);
