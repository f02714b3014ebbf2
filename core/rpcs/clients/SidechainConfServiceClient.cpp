/*
 * Binds the methods of one service to their request paths: each function appends its RPC name to a
 * shared prefix and passes the request on to the transport. Three return a task for a single
 * response and one returns a stream. None is a coroutine itself, so the caller gets the
 * transport's own task or stream, failures included.
 */
#include "core/rpcs/clients/SidechainConfServiceClient.h"

namespace {
// Ends in a slash because the name is appended as is: getSidechainConfig asks for
// /orchestrator.v1.SidechainConfService/GetSidechainConfig.
const QString kSidechainConfPrefix = QStringLiteral("/orchestrator.v1.SidechainConfService/");
}

QCoro::Task<orchestrator::v1::GetSidechainConfigResponse> SidechainConfServiceClient::getSidechainConfig(
    const ConnectTransport &transport, const orchestrator::v1::GetSidechainConfigRequest &request) {
    return transport.unary<orchestrator::v1::GetSidechainConfigResponse>(
        kSidechainConfPrefix + QStringLiteral("GetSidechainConfig"), request);
}

// Reuses the request message of getSidechainConfig, though the response type is its own.
ServerStream<orchestrator::v1::WatchSidechainConfigResponse> SidechainConfServiceClient::watchSidechainConfig(
    const ConnectTransport &transport, const orchestrator::v1::GetSidechainConfigRequest &request) {
    return transport.serverStream<orchestrator::v1::WatchSidechainConfigResponse>(
        kSidechainConfPrefix + QStringLiteral("WatchSidechainConfig"), request);
}

QCoro::Task<orchestrator::v1::WriteSidechainConfigResponse> SidechainConfServiceClient::writeSidechainConfig(
    const ConnectTransport &transport, const orchestrator::v1::WriteSidechainConfigRequest &request) {
    return transport.unary<orchestrator::v1::WriteSidechainConfigResponse>(
        kSidechainConfPrefix + QStringLiteral("WriteSidechainConfig"), request);
}

QCoro::Task<orchestrator::v1::SyncSidechainNetworkFromBitcoinConfResponse>
SidechainConfServiceClient::syncSidechainNetworkFromBitcoinConf(
    const ConnectTransport &transport, const orchestrator::v1::SyncSidechainNetworkFromBitcoinConfRequest &request) {
    return transport.unary<orchestrator::v1::SyncSidechainNetworkFromBitcoinConfResponse>(
        kSidechainConfPrefix + QStringLiteral("SyncSidechainNetworkFromBitcoinConf"), request);
}
