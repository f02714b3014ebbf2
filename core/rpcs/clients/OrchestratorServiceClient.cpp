/*
 * Maps each typed call to a URL path and a transport call. The path is a common prefix plus the
 * method's name, the request is passed on unread, and the template argument tells the transport
 * which message type the reply has. Methods with one reply use unary() and return a task; those
 * with a sequence of replies use serverStream() and return a ServerStream. Path, reply type and
 * kind of call must agree with the service definition, and the compiler does not check the path
 * text against the other two.
 */
#include "core/rpcs/clients/OrchestratorServiceClient.h"

namespace {
// Starts with a slash because the base URL from OrchestratorRPC ends without one, and ends with a
// slash so that a bare method name can follow. ListBinaries thus becomes
// "/orchestrator.v1.OrchestratorService/ListBinaries".
const QString kOrchestratorPrefix = QStringLiteral("/orchestrator.v1.OrchestratorService/");
}

QCoro::Task<orchestrator::v1::ListBinariesResponse> OrchestratorServiceClient::listBinaries(
    const ConnectTransport &transport, const orchestrator::v1::ListBinariesRequest &request) {
    // The reply type has to be spelled out, since neither the path nor the request tells it to the
    // compiler.
    return transport.unary<orchestrator::v1::ListBinariesResponse>(kOrchestratorPrefix + QStringLiteral("ListBinaries"),
                                                                   request);
}

ServerStream<orchestrator::v1::WatchBinariesResponse> OrchestratorServiceClient::watchBinaries(
    const ConnectTransport &transport, const orchestrator::v1::WatchBinariesRequest &request) {
    // Streamed messages are framed differently from a unary body in the Connect protocol, so a
    // streaming method must go through serverStream() even if only its first message matters.
    return transport.serverStream<orchestrator::v1::WatchBinariesResponse>(
        kOrchestratorPrefix + QStringLiteral("WatchBinaries"), request);
}

QCoro::Task<orchestrator::v1::GetBinaryVersionResponse> OrchestratorServiceClient::getBinaryVersion(
    const ConnectTransport &transport, const orchestrator::v1::GetBinaryVersionRequest &request) {
    // The name in the path is the one from the service definition, with a capital first letter,
    // not the C++ method name. Paths are case-sensitive, so a misspelling compiles and fails only
    // when called.
    return transport.unary<orchestrator::v1::GetBinaryVersionResponse>(
        kOrchestratorPrefix + QStringLiteral("GetBinaryVersion"), request);
}

QCoro::Task<orchestrator::v1::DownloadBinaryResponse> OrchestratorServiceClient::downloadBinary(
    const ConnectTransport &transport, const orchestrator::v1::DownloadBinaryRequest &request) {
    // Returns a single reply and no progress messages. Download state has its own two calls
    // further down, one unary and one streaming.
    return transport.unary<orchestrator::v1::DownloadBinaryResponse>(
        kOrchestratorPrefix + QStringLiteral("DownloadBinary"), request);
}

QCoro::Task<orchestrator::v1::StopBinaryResponse> OrchestratorServiceClient::stopBinary(
    const ConnectTransport &transport, const orchestrator::v1::StopBinaryRequest &request) {
    // Flags such as force are taken from the request as they are; this layer fills in no defaults.
    return transport.unary<orchestrator::v1::StopBinaryResponse>(kOrchestratorPrefix + QStringLiteral("StopBinary"),
                                                                 request);
}

QCoro::Task<orchestrator::v1::RestartDaemonResponse> OrchestratorServiceClient::restartDaemon(
    const ConnectTransport &transport, const orchestrator::v1::RestartDaemonRequest &request) {
    return transport.unary<orchestrator::v1::RestartDaemonResponse>(
        kOrchestratorPrefix + QStringLiteral("RestartDaemon"), request);
}

QCoro::Task<orchestrator::v1::RestartL1Response> OrchestratorServiceClient::restartL1(
    const ConnectTransport &transport, const orchestrator::v1::RestartL1Request &request) {
    return transport.unary<orchestrator::v1::RestartL1Response>(kOrchestratorPrefix + QStringLiteral("RestartL1"),
                                                                request);
}

QCoro::Task<orchestrator::v1::StartWithL1Response> OrchestratorServiceClient::startWithL1(
    const ConnectTransport &transport, const orchestrator::v1::StartWithL1Request &request) {
    // The target and the flags travel inside the request, so the path is the same for every
    // binary.
    return transport.unary<orchestrator::v1::StartWithL1Response>(kOrchestratorPrefix + QStringLiteral("StartWithL1"),
                                                                  request);
}

ServerStream<orchestrator::v1::StreamLogsResponse> OrchestratorServiceClient::streamLogs(
    const ConnectTransport &transport, const orchestrator::v1::StreamLogsRequest &request) {
    // Run, tail length and starting sequence are all in the request. This function does not reopen
    // a stream that has ended; to continue, the caller makes a new call with after_sequence set.
    return transport.serverStream<orchestrator::v1::StreamLogsResponse>(
        kOrchestratorPrefix + QStringLiteral("StreamLogs"), request);
}

QCoro::Task<orchestrator::v1::GetSyncStatusResponse> OrchestratorServiceClient::getSyncStatus(
    const ConnectTransport &transport, const orchestrator::v1::GetSyncStatusRequest &request) {
    return transport.unary<orchestrator::v1::GetSyncStatusResponse>(
        kOrchestratorPrefix + QStringLiteral("GetSyncStatus"), request);
}

ServerStream<orchestrator::v1::WatchSyncStatusResponse> OrchestratorServiceClient::watchSyncStatus(
    const ConnectTransport &transport, const orchestrator::v1::WatchSyncStatusRequest &request) {
    // The stream is returned by value, so its lifetime is in the caller's hands. Its message type
    // differs from the reply of getSyncStatus(), so the two results are not interchangeable.
    return transport.serverStream<orchestrator::v1::WatchSyncStatusResponse>(
        kOrchestratorPrefix + QStringLiteral("WatchSyncStatus"), request);
}

QCoro::Task<orchestrator::v1::GetDownloadStatusResponse> OrchestratorServiceClient::getDownloadStatus(
    const ConnectTransport &transport, const orchestrator::v1::GetDownloadStatusRequest &request) {
    return transport.unary<orchestrator::v1::GetDownloadStatusResponse>(
        kOrchestratorPrefix + QStringLiteral("GetDownloadStatus"), request);
}

ServerStream<orchestrator::v1::WatchDownloadStatusResponse> OrchestratorServiceClient::watchDownloadStatus(
    const ConnectTransport &transport, const orchestrator::v1::WatchDownloadStatusRequest &request) {
    return transport.serverStream<orchestrator::v1::WatchDownloadStatusResponse>(
        kOrchestratorPrefix + QStringLiteral("WatchDownloadStatus"), request);
}

QCoro::Task<orchestrator::v1::GetSidechainBalanceResponse> OrchestratorServiceClient::getSidechainBalance(
    const ConnectTransport &transport, const orchestrator::v1::GetSidechainBalanceRequest &request) {
    return transport.unary<orchestrator::v1::GetSidechainBalanceResponse>(
        kOrchestratorPrefix + QStringLiteral("GetSidechainBalance"), request);
}

QCoro::Task<orchestrator::v1::GatherFilesToDeleteResponse> OrchestratorServiceClient::gatherFilesToDelete(
    const ConnectTransport &transport, const orchestrator::v1::GatherFilesToDeleteRequest &request) {
    // Carries the same kind of item list as deleteFiles() but returns one complete reply, which
    // lets a caller show or filter the paths before anything is deleted.
    return transport.unary<orchestrator::v1::GatherFilesToDeleteResponse>(
        kOrchestratorPrefix + QStringLiteral("GatherFilesToDelete"), request);
}

ServerStream<orchestrator::v1::DeleteFilesResponse> OrchestratorServiceClient::deleteFiles(
    const ConnectTransport &transport, const orchestrator::v1::DeleteFilesRequest &request) {
    // Getting the stream is not the end of the deletion: results arrive as messages, and a caller
    // has to read them to learn the outcome.
    return transport.serverStream<orchestrator::v1::DeleteFilesResponse>(
        kOrchestratorPrefix + QStringLiteral("DeleteFiles"), request);
}

ServerStream<orchestrator::v1::ResetToBlockResponse> OrchestratorServiceClient::resetToBlock(
    const ConnectTransport &transport, const orchestrator::v1::ResetToBlockRequest &request) {
    // Streams its replies like deleteFiles(), so here too the outcome is known only from the
    // messages.
    return transport.serverStream<orchestrator::v1::ResetToBlockResponse>(
        kOrchestratorPrefix + QStringLiteral("ResetToBlock"), request);
}

QCoro::Task<orchestrator::v1::ShutdownResponse> OrchestratorServiceClient::shutdown(
    const ConnectTransport &transport, const orchestrator::v1::ShutdownRequest &request) {
    // Forwards the request as given. The only_if_last condition is set by
    // OrchestratorRPC::shutdown(), so code that calls this directly must set it itself.
    return transport.unary<orchestrator::v1::ShutdownResponse>(kOrchestratorPrefix + QStringLiteral("Shutdown"),
                                                               request);
}
