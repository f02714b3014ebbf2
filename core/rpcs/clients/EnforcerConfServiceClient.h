#pragma once

#include "core/rpcs/transport/ConnectTransport.h"
#include "orchestrator/v1/enforcer_conf.pb.h"

// Calls of orchestrator.v1.EnforcerConfService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class EnforcerConfServiceClient {
public:
    static QCoro::Task<orchestrator::v1::GetEnforcerConfigResponse> getEnforcerConfig(
        const ConnectTransport &transport, const orchestrator::v1::GetEnforcerConfigRequest &request);
    static ServerStream<orchestrator::v1::WatchEnforcerConfigResponse> watchEnforcerConfig(
        const ConnectTransport &transport, const orchestrator::v1::WatchEnforcerConfigRequest &request);
    static QCoro::Task<orchestrator::v1::WriteEnforcerConfigResponse> writeEnforcerConfig(
        const ConnectTransport &transport, const orchestrator::v1::WriteEnforcerConfigRequest &request);
    static QCoro::Task<orchestrator::v1::SyncNodeRpcFromBitcoinConfResponse> syncNodeRpcFromBitcoinConf(
        const ConnectTransport &transport, const orchestrator::v1::SyncNodeRpcFromBitcoinConfRequest &request);
};
