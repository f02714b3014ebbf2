/*
 * Sends the EnforcerConfService methods through the given transport, each under the service prefix
 * plus its own name. The watch is a server stream and the other three are unary. Nothing is
 * cached, so every read asks the orchestrator again.
 */
#include "core/rpcs/clients/EnforcerConfServiceClient.h"

namespace {
// The closing slash matters: the method names are appended without one.
const QString kEnforcerConfPrefix = QStringLiteral("/orchestrator.v1.EnforcerConfService/");
}

QCoro::Task<orchestrator::v1::GetEnforcerConfigResponse> EnforcerConfServiceClient::getEnforcerConfig(
    const ConnectTransport &transport, const orchestrator::v1::GetEnforcerConfigRequest &request) {
    return transport.unary<orchestrator::v1::GetEnforcerConfigResponse>(
        kEnforcerConfPrefix + QStringLiteral("GetEnforcerConfig"), request);
}

ServerStream<orchestrator::v1::WatchEnforcerConfigResponse> EnforcerConfServiceClient::watchEnforcerConfig(
    const ConnectTransport &transport, const orchestrator::v1::WatchEnforcerConfigRequest &request) {
    return transport.serverStream<orchestrator::v1::WatchEnforcerConfigResponse>(
        kEnforcerConfPrefix + QStringLiteral("WatchEnforcerConfig"), request);
}

QCoro::Task<orchestrator::v1::WriteEnforcerConfigResponse> EnforcerConfServiceClient::writeEnforcerConfig(
    const ConnectTransport &transport, const orchestrator::v1::WriteEnforcerConfigRequest &request) {
    return transport.unary<orchestrator::v1::WriteEnforcerConfigResponse>(
        kEnforcerConfPrefix + QStringLiteral("WriteEnforcerConfig"), request);
}

// A request of its own: writeEnforcerConfig does not trigger it from this side, so a caller that
// wants both has to make both calls.
QCoro::Task<orchestrator::v1::SyncNodeRpcFromBitcoinConfResponse> EnforcerConfServiceClient::syncNodeRpcFromBitcoinConf(
    const ConnectTransport &transport, const orchestrator::v1::SyncNodeRpcFromBitcoinConfRequest &request) {
    return transport.unary<orchestrator::v1::SyncNodeRpcFromBitcoinConfResponse>(
        kEnforcerConfPrefix + QStringLiteral("SyncNodeRpcFromBitcoinConf"), request);
}
