/*
 * Turns calls to the Bitcoin configuration service into Connect calls on the transport passed in.
 * The methods keep no state: they join the service prefix with an RPC name, hand over the request
 * and return the transport's task or stream unchanged, so call errors are not caught here.
 */
#include "core/rpcs/BitcoinConfServiceClient.h"

namespace {
// ConnectTransport drops a trailing slash of its base URL, so the path brings its own; the closing
// slash lets the bare RPC name follow.
const QString kPrefix = QStringLiteral("/orchestrator.v1.BitcoinConfService/");
}

QCoro::Task<orchestrator::v1::GetBitcoinConfigResponse> BitcoinConfServiceClient::getBitcoinConfig(const ConnectTransport &transport, const orchestrator::v1::GetBitcoinConfigRequest &request) {
    return transport.unary<orchestrator::v1::GetBitcoinConfigResponse>(kPrefix + QStringLiteral("GetBitcoinConfig"), request);
}

QCoro::Task<orchestrator::v1::ListNetworksResponse> BitcoinConfServiceClient::listNetworks(const ConnectTransport &transport, const orchestrator::v1::ListNetworksRequest &request) {
    return transport.unary<orchestrator::v1::ListNetworksResponse>(kPrefix + QStringLiteral("ListNetworks"), request);
}

// The request is serialized here, but the call starts only when the caller listens to the returned
// stream.
ServerStream<orchestrator::v1::WatchBitcoinConfigResponse> BitcoinConfServiceClient::watchBitcoinConfig(const ConnectTransport &transport, const orchestrator::v1::WatchBitcoinConfigRequest &request) {
    return transport.serverStream<orchestrator::v1::WatchBitcoinConfigResponse>(kPrefix + QStringLiteral("WatchBitcoinConfig"), request);
}

QCoro::Task<orchestrator::v1::SetBitcoinConfigNetworkResponse> BitcoinConfServiceClient::setBitcoinConfigNetwork(const ConnectTransport &transport, const orchestrator::v1::SetBitcoinConfigNetworkRequest &request) {
    return transport.unary<orchestrator::v1::SetBitcoinConfigNetworkResponse>(kPrefix + QStringLiteral("SetBitcoinConfigNetwork"), request);
}

// The answer is a NetworkChangePlan, the one response type here not named after its RPC.
QCoro::Task<orchestrator::v1::NetworkChangePlan> BitcoinConfServiceClient::prepareNetworkChange(const ConnectTransport &transport, const orchestrator::v1::PrepareNetworkChangeRequest &request) {
    return transport.unary<orchestrator::v1::NetworkChangePlan>(kPrefix + QStringLiteral("PrepareNetworkChange"), request);
}

QCoro::Task<orchestrator::v1::WriteBitcoinConfigResponse> BitcoinConfServiceClient::writeBitcoinConfig(const ConnectTransport &transport, const orchestrator::v1::WriteBitcoinConfigRequest &request) {
    return transport.unary<orchestrator::v1::WriteBitcoinConfigResponse>(kPrefix + QStringLiteral("WriteBitcoinConfig"), request);
}
