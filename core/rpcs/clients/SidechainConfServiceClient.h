#pragma once

#include "core/rpcs/transport/ConnectTransport.h"
#include "orchestrator/v1/sidechain_conf.pb.h"

// Calls of orchestrator.v1.SidechainConfService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class SidechainConfServiceClient {
public:
    static QCoro::Task<orchestrator::v1::GetSidechainConfigResponse> getSidechainConfig(
        const ConnectTransport &transport, const orchestrator::v1::GetSidechainConfigRequest &request);
    static ServerStream<orchestrator::v1::WatchSidechainConfigResponse> watchSidechainConfig(
        const ConnectTransport &transport, const orchestrator::v1::GetSidechainConfigRequest &request);
    static QCoro::Task<orchestrator::v1::WriteSidechainConfigResponse> writeSidechainConfig(
        const ConnectTransport &transport, const orchestrator::v1::WriteSidechainConfigRequest &request);
    static QCoro::Task<orchestrator::v1::SyncSidechainNetworkFromBitcoinConfResponse>
    syncSidechainNetworkFromBitcoinConf(const ConnectTransport &transport,
                                        const orchestrator::v1::SyncSidechainNetworkFromBitcoinConfRequest &request);
};
