/*
 * Maps the BitcoinConfService methods onto transport calls, with the path built from one prefix
 * and the method name. Reading, planning and writing are separate requests, and nothing here links
 * them or remembers an earlier answer: any order between them is the caller's to keep. The watch
 * goes through serverStream, the others through unary.
 */
#include "core/rpcs/clients/BitcoinConfServiceClient.h"

namespace {
// The package and service name as they stand in the path; "ListNetworks" makes it
// "/orchestrator.v1.BitcoinConfService/ListNetworks".
const QString kBitcoinConfPrefix = QStringLiteral("/orchestrator.v1.BitcoinConfService/");
}

QCoro::Task<orchestrator::v1::GetBitcoinConfigResponse> BitcoinConfServiceClient::getBitcoinConfig(
    const ConnectTransport &transport, const orchestrator::v1::GetBitcoinConfigRequest &request) {
    return transport.unary<orchestrator::v1::GetBitcoinConfigResponse>(
        kBitcoinConfPrefix + QStringLiteral("GetBitcoinConfig"), request);
}

QCoro::Task<orchestrator::v1::ListNetworksResponse> BitcoinConfServiceClient::listNetworks(
    const ConnectTransport &transport, const orchestrator::v1::ListNetworksRequest &request) {
    return transport.unary<orchestrator::v1::ListNetworksResponse>(kBitcoinConfPrefix + QStringLiteral("ListNetworks"),
                                                                   request);
}

// Must stay on serverStream: unary gives a task with a single answer, while this call's result is
// a stream of WatchBitcoinConfigResponse messages.
ServerStream<orchestrator::v1::WatchBitcoinConfigResponse> BitcoinConfServiceClient::watchBitcoinConfig(
    const ConnectTransport &transport, const orchestrator::v1::WatchBitcoinConfigRequest &request) {
    return transport.serverStream<orchestrator::v1::WatchBitcoinConfigResponse>(
        kBitcoinConfPrefix + QStringLiteral("WatchBitcoinConfig"), request);
}

QCoro::Task<orchestrator::v1::SetBitcoinConfigNetworkResponse> BitcoinConfServiceClient::setBitcoinConfigNetwork(
    const ConnectTransport &transport, const orchestrator::v1::SetBitcoinConfigNetworkRequest &request) {
    return transport.unary<orchestrator::v1::SetBitcoinConfigNetworkResponse>(
        kBitcoinConfPrefix + QStringLiteral("SetBitcoinConfigNetwork"), request);
}

// The answer type is NetworkChangePlan, not one named after the method as in the other calls here,
// so don't derive it from the method name.
QCoro::Task<orchestrator::v1::NetworkChangePlan> BitcoinConfServiceClient::prepareNetworkChange(
    const ConnectTransport &transport, const orchestrator::v1::PrepareNetworkChangeRequest &request) {
    return transport.unary<orchestrator::v1::NetworkChangePlan>(
        kBitcoinConfPrefix + QStringLiteral("PrepareNetworkChange"), request);
}

QCoro::Task<orchestrator::v1::WriteBitcoinConfigResponse> BitcoinConfServiceClient::writeBitcoinConfig(
    const ConnectTransport &transport, const orchestrator::v1::WriteBitcoinConfigRequest &request) {
    return transport.unary<orchestrator::v1::WriteBitcoinConfigResponse>(
        kBitcoinConfPrefix + QStringLiteral("WriteBitcoinConfig"), request);
}
