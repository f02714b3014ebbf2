#pragma once

#include "core/rpcs/clients/OrchestratorBmmRPC.h"
#include "core/rpcs/clients/OrchestratorExplorerRPC.h"
#include "core/rpcs/clients/OrchestratorServiceClient.h"
#include "core/rpcs/clients/OrchestratorWalletRPC.h"

#include <QStringList>
#include <optional>
#include <vector>

// The program's client of the orchestrator daemon, one per process: unary
// calls over keep-alive HTTP/1.1, server streams over shared HTTP/2, and the
// wallet, BMM and explorer parts on the same two transports. The transports
// reach their HTTP clients indirectly, so recreateConnection() redirects every
// later call of the client and its parts. Errors reach the caller unchanged.
class OrchestratorRPC {
public:
    // Where new HTTP clients come from; tests substitute their own.
    struct HttpFactories {
        std::function<std::shared_ptr<HttpClient>()> unary;
        std::function<std::shared_ptr<HttpClient>()> stream;
    };
    static HttpFactories defaultFactories();

    OrchestratorRPC(const QString &host, qint64 port, HttpFactories factories = defaultFactories());

    const QString host;
    const qint64 port;

    QCoro::Task<orchestrator::v1::GetSyncStatusResponse> getSyncStatus() const;
    ServerStream<orchestrator::v1::WatchSyncStatusResponse> watchSyncStatus() const;
    QCoro::Task<orchestrator::v1::ListBinariesResponse> listBinaries(bool forceBackend = false) const;
    ServerStream<orchestrator::v1::WatchBinariesResponse> watchBinaries(bool forceBackend) const;
    QCoro::Task<orchestrator::v1::GetDownloadStatusResponse> getDownloadStatus() const;
    ServerStream<orchestrator::v1::WatchDownloadStatusResponse> watchDownloadStatus() const;
    QCoro::Task<orchestrator::v1::StartWithL1Response> startWithL1(const QString &target, bool forceBackend) const;
    QCoro::Task<orchestrator::v1::StopBinaryResponse> stopBinary(const QString &name, bool forceBackend) const;
    QCoro::Task<orchestrator::v1::RestartDaemonResponse> restartDaemon(const QString &name, bool forceBackend) const;
    QCoro::Task<orchestrator::v1::DownloadBinaryResponse> downloadBinary(const QString &name, bool forceBackend) const;
    QCoro::Task<orchestrator::v1::GetBinaryVersionResponse> getBinaryVersion(const QString &name,
                                                                             bool forceBackend) const;
    QCoro::Task<orchestrator::v1::RestartL1Response> restartL1() const;
    QCoro::Task<orchestrator::v1::ShutdownResponse> shutdown() const;
    ServerStream<orchestrator::v1::StreamLogsResponse> streamLogs(const QString &name,
                                                                  std::optional<quint64> afterSequence,
                                                                  const QString &runId) const;
    QCoro::Task<orchestrator::v1::GatherFilesToDeleteResponse> gatherFilesToDelete(
        const std::vector<orchestrator::v1::SingleDeletion> &items) const;
    // except: gathered paths the daemon must leave alone.
    ServerStream<orchestrator::v1::DeleteFilesResponse> deleteFiles(
        const std::vector<orchestrator::v1::SingleDeletion> &items, const QStringList &except = {}) const;
    ServerStream<orchestrator::v1::ResetToBlockResponse> resetToBlock(const QString &target) const;
    QCoro::Task<orchestrator::v1::GetSidechainBalanceResponse> getSidechainBalance(
        orchestrator::v1::BinaryType sidechain) const;

    // Replaces both HTTP clients: the old HTTP/1.1 client is closed without
    // force (its calls finish), the old HTTP/2 client is left to end by itself.
    void recreateConnection();
    // A unary failure whose text says the connection is gone.
    static bool isHttp2ConnectionError(const std::exception_ptr &error);
    // Recreates the connection for such a failure and says whether it did.
    bool recreateIfHttp2Error(const std::exception_ptr &error);

    QString baseUrl() const;

    // The HTTP clients currently in use (tests).
    std::shared_ptr<HttpClient> currentUnaryHttp() const { return http_->unary; }
    std::shared_ptr<HttpClient> currentStreamHttp() const { return http_->stream; }

private:
    struct CurrentHttp {
        std::shared_ptr<HttpClient> unary;
        std::shared_ptr<HttpClient> stream;
    };
    HttpFactories factories_;
    std::shared_ptr<CurrentHttp> http_;

public:
    // Declared after the clients they forward to.
    const std::shared_ptr<const ConnectTransport> _unaryClient;
    const std::shared_ptr<const ConnectTransport> _streamClient;
    const OrchestratorWalletRPC wallet;
    const OrchestratorBmmRPC bmm;
    const OrchestratorExplorerRPC explorer;
};
