/*
 * Offers the sidechain configuration service as typed calls on a transport given by the caller.
 * Reading, writing and syncing are unary calls, while watching returns a stream; no configuration
 * is kept here between calls.
 */
#include "core/rpcs/SidechainConfServiceClient.h"

namespace {
const QString kPrefix = QStringLiteral("/orchestrator.v1.SidechainConfService/");
}

QCoro::Task<orchestrator::v1::GetSidechainConfigResponse> SidechainConfServiceClient::getSidechainConfig(const ConnectTransport &transport, const orchestrator::v1::GetSidechainConfigRequest &request) {
    return transport.unary<orchestrator::v1::GetSidechainConfigResponse>(kPrefix + QStringLiteral("GetSidechainConfig"), request);
}

// Watching takes the same request message as getSidechainConfig, but answers with its own response
// type for each message of the stream.
ServerStream<orchestrator::v1::WatchSidechainConfigResponse> SidechainConfServiceClient::watchSidechainConfig(const ConnectTransport &transport, const orchestrator::v1::GetSidechainConfigRequest &request) {
    return transport.serverStream<orchestrator::v1::WatchSidechainConfigResponse>(kPrefix + QStringLiteral("WatchSidechainConfig"), request);
}

// When this fails for want of an answer, the configuration may still have been written, so read it
// again before relying on the old content.
QCoro::Task<orchestrator::v1::WriteSidechainConfigResponse> SidechainConfServiceClient::writeSidechainConfig(const ConnectTransport &transport, const orchestrator::v1::WriteSidechainConfigRequest &request) {
    return transport.unary<orchestrator::v1::WriteSidechainConfigResponse>(kPrefix + QStringLiteral("WriteSidechainConfig"), request);
}

QCoro::Task<orchestrator::v1::SyncSidechainNetworkFromBitcoinConfResponse> SidechainConfServiceClient::syncSidechainNetworkFromBitcoinConf(const ConnectTransport &transport, const orchestrator::v1::SyncSidechainNetworkFromBitcoinConfRequest &request) {
    return transport.unary<orchestrator::v1::SyncSidechainNetworkFromBitcoinConfResponse>(kPrefix + QStringLiteral("SyncSidechainNetworkFromBitcoinConf"), request);
}
