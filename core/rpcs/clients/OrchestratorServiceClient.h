/*
 * Declares the typed layer between OrchestratorRPC and ConnectTransport. Every method is static
 * and takes the transport as its first argument, so the class holds no state and the caller
 * decides which connection carries a call. The return type shows the kind of call: a QCoro::Task
 * gives one reply, a ServerStream a sequence of them. Message types come from the generated
 * orchestrator.pb.h, so a changed service method needs a matching change here and in the .cpp
 * file.
 */
#pragma once

#include "core/rpcs/transport/ConnectTransport.h"
#include "orchestrator/v1/orchestrator.pb.h"

// Calls of orchestrator.v1.OrchestratorService, one per method: the transport's unary or server-stream
// call with the method's path; no extra headers, no time limit, no cancellation.
class OrchestratorServiceClient {
public:
    // Transport and request are taken by reference here as in all the methods below, and neither
    // is stored by this class.
    static QCoro::Task<orchestrator::v1::ListBinariesResponse> listBinaries(
        const ConnectTransport &transport, const orchestrator::v1::ListBinariesRequest &request);
    // Pass a transport meant for streams; OrchestratorRPC uses its _streamClient for this and
    // every other ServerStream method.
    static ServerStream<orchestrator::v1::WatchBinariesResponse> watchBinaries(
        const ConnectTransport &transport, const orchestrator::v1::WatchBinariesRequest &request);
    static QCoro::Task<orchestrator::v1::GetBinaryVersionResponse> getBinaryVersion(
        const ConnectTransport &transport, const orchestrator::v1::GetBinaryVersionRequest &request);
    static QCoro::Task<orchestrator::v1::DownloadBinaryResponse> downloadBinary(
        const ConnectTransport &transport, const orchestrator::v1::DownloadBinaryRequest &request);
    static QCoro::Task<orchestrator::v1::StopBinaryResponse> stopBinary(
        const ConnectTransport &transport, const orchestrator::v1::StopBinaryRequest &request);
    static QCoro::Task<orchestrator::v1::RestartDaemonResponse> restartDaemon(
        const ConnectTransport &transport, const orchestrator::v1::RestartDaemonRequest &request);
    static QCoro::Task<orchestrator::v1::RestartL1Response> restartL1(
        const ConnectTransport &transport, const orchestrator::v1::RestartL1Request &request);
    static QCoro::Task<orchestrator::v1::StartWithL1Response> startWithL1(
        const ConnectTransport &transport, const orchestrator::v1::StartWithL1Request &request);
    // A stream of log messages, whose starting point is chosen in the request.
    static ServerStream<orchestrator::v1::StreamLogsResponse> streamLogs(
        const ConnectTransport &transport, const orchestrator::v1::StreamLogsRequest &request);
    static QCoro::Task<orchestrator::v1::GetSyncStatusResponse> getSyncStatus(
        const ConnectTransport &transport, const orchestrator::v1::GetSyncStatusRequest &request);
    static ServerStream<orchestrator::v1::WatchSyncStatusResponse> watchSyncStatus(
        const ConnectTransport &transport, const orchestrator::v1::WatchSyncStatusRequest &request);
    static QCoro::Task<orchestrator::v1::GetDownloadStatusResponse> getDownloadStatus(
        const ConnectTransport &transport, const orchestrator::v1::GetDownloadStatusRequest &request);
    static ServerStream<orchestrator::v1::WatchDownloadStatusResponse> watchDownloadStatus(
        const ConnectTransport &transport, const orchestrator::v1::WatchDownloadStatusRequest &request);
    static QCoro::Task<orchestrator::v1::GetSidechainBalanceResponse> getSidechainBalance(
        const ConnectTransport &transport, const orchestrator::v1::GetSidechainBalanceRequest &request);
    // The first half of a two-step deletion: its reply lists what deleteFiles() would act on, so
    // paths can be excluded there.
    static QCoro::Task<orchestrator::v1::GatherFilesToDeleteResponse> gatherFilesToDelete(
        const ConnectTransport &transport, const orchestrator::v1::GatherFilesToDeleteRequest &request);
    static ServerStream<orchestrator::v1::DeleteFilesResponse> deleteFiles(
        const ConnectTransport &transport, const orchestrator::v1::DeleteFilesRequest &request);
    static ServerStream<orchestrator::v1::ResetToBlockResponse> resetToBlock(
        const ConnectTransport &transport, const orchestrator::v1::ResetToBlockRequest &request);
    // Has the effect the request describes, with no condition added at this level.
    static QCoro::Task<orchestrator::v1::ShutdownResponse> shutdown(const ConnectTransport &transport,
                                                                    const orchestrator::v1::ShutdownRequest &request);
};
