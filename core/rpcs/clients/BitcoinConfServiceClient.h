/*
 * Typed, stateless access to the Bitcoin configuration service. The methods are static and share
 * nothing, so a call depends only on the transport and request it is given.
 */
#pragma once

#include "core/rpcs/transport/ConnectTransport.h"
#include "orchestrator/v1/bitcoin_conf.pb.h"

// Calls of orchestrator.v1.BitcoinConfService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class BitcoinConfServiceClient {
public:
    static QCoro::Task<orchestrator::v1::GetBitcoinConfigResponse> getBitcoinConfig(
        const ConnectTransport &transport, const orchestrator::v1::GetBitcoinConfigRequest &request);
    static QCoro::Task<orchestrator::v1::ListNetworksResponse> listNetworks(
        const ConnectTransport &transport, const orchestrator::v1::ListNetworksRequest &request);
    // The only method that gives a stream; the others give a task with one answer.
    static ServerStream<orchestrator::v1::WatchBitcoinConfigResponse> watchBitcoinConfig(
        const ConnectTransport &transport, const orchestrator::v1::WatchBitcoinConfigRequest &request);
    static QCoro::Task<orchestrator::v1::SetBitcoinConfigNetworkResponse> setBitcoinConfigNetwork(
        const ConnectTransport &transport, const orchestrator::v1::SetBitcoinConfigNetworkRequest &request);
    static QCoro::Task<orchestrator::v1::NetworkChangePlan> prepareNetworkChange(
        const ConnectTransport &transport, const orchestrator::v1::PrepareNetworkChangeRequest &request);
    // If a caller puts this in withTimeLimit, a deadline error leaves open whether the
    // configuration was written, since the call goes on and only its answer is dropped.
    static QCoro::Task<orchestrator::v1::WriteBitcoinConfigResponse> writeBitcoinConfig(
        const ConnectTransport &transport, const orchestrator::v1::WriteBitcoinConfigRequest &request);
};
