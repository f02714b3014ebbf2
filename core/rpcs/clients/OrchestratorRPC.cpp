/*
 * Fills a request for each daemon operation and passes it to OrchestratorServiceClient, on
 * _unaryClient when one reply is expected and on _streamClient when the result is a ServerStream.
 * Both transports are built once, in the constructor, and find their HTTP client through a
 * callback that reads the shared http_ record. Replacing the pointers in that record is therefore
 * all that recreateConnection() has to do; the transports and the wallet, bmm and explorer parts
 * stay as they are. Options that callers may not choose are set to constants in the methods.
 */
#include "core/rpcs/clients/OrchestratorRPC.h"

#include "core/rpcs/transport/ErrorClassification.h"
#include "core/rpcs/transport/HttpClients.h"

using namespace orchestrator::v1;

namespace {
// Gives the transport a way to look up the client instead of a client. With a fixed client inside,
// later calls would keep using the old one after recreateConnection().
std::shared_ptr<const ConnectTransport> transportTo(const QString &baseUrl,
                                                    std::function<std::shared_ptr<HttpClient>()> current) {
    return std::make_shared<ConnectTransport>(baseUrl, std::make_shared<IndirectHttpClient>(std::move(current)));
}

template <class Item>
void fill(google::protobuf::RepeatedPtrField<Item> *field, const std::vector<Item> &items) {
    // Add() appends an empty element owned by the field and returns a pointer to it, into which
    // the item is copied. An empty vector leaves the field empty.
    for (const auto &item : items) *field->Add() = item;
}
} // namespace

// Stores the functions without calling them. The constructor calls each once and
// recreateConnection() calls them again, so a factory should return a new client each time.
OrchestratorRPC::HttpFactories OrchestratorRPC::defaultFactories() {
    HttpFactories f;
    f.unary = &closableUnaryHttpClient;
    f.stream = &streamingHttpClient;
    return f;
}

// Members are initialised in the order of their declaration: baseUrl() needs host and port, the
// transports need http_, and the three parts need the transports, so reordering the header would
// break this. The callbacks capture the shared http_ pointer and not this, so a transport that
// outlives the object still finds its record. The wallet takes the stream transport first and bmm
// the unary one; both have the same type, so the compiler would not notice a swap.
OrchestratorRPC::OrchestratorRPC(const QString &host_, qint64 port_, HttpFactories factories)
    : host(host_), port(port_), factories_(std::move(factories)),
      http_(std::make_shared<CurrentHttp>(CurrentHttp{factories_.unary(), factories_.stream()})),
      _unaryClient(transportTo(baseUrl(), [h = http_] { return h->unary; })),
      _streamClient(transportTo(baseUrl(), [h = http_] { return h->stream; })),
      wallet(OrchestratorWalletRPC::fromTransports(_streamClient, _unaryClient)), bmm(_unaryClient, _streamClient),
      explorer(_unaryClient) {}

QString OrchestratorRPC::baseUrl() const {
    return QStringLiteral("http://") + host + QLatin1Char(':') + QString::number(port);
}

void OrchestratorRPC::recreateConnection() {
    // Keeps the old client alive after its slot is overwritten, so that it can still be closed.
    std::shared_ptr<HttpClient> old = http_->unary;
    http_->unary = factories_.unary();
    // Closed only once the replacement is in place, so a lookup during close() already gets the
    // new client. If the factory throws, this line is not reached and the old client stays in use.
    old->close();
    http_->stream = factories_.stream();
}

bool OrchestratorRPC::isHttp2ConnectionError(const std::exception_ptr &error) {
    // The leading :: selects the free function. Without it the name would mean this method, which
    // would call itself without end.
    return ::isHttp2ConnectionError(error);
}

// Only the connection is renewed; the failed call is not repeated. On true the caller decides
// whether to send it again, and on false nothing has changed.
bool OrchestratorRPC::recreateIfHttp2Error(const std::exception_ptr &error) {
    if (!isHttp2ConnectionError(error)) return false;
    recreateConnection();
    return true;
}

QCoro::Task<GetSyncStatusResponse> OrchestratorRPC::getSyncStatus() const {
    return OrchestratorServiceClient::getSyncStatus(*_unaryClient, GetSyncStatusRequest());
}

ServerStream<WatchSyncStatusResponse> OrchestratorRPC::watchSyncStatus() const {
    return OrchestratorServiceClient::watchSyncStatus(*_streamClient, WatchSyncStatusRequest());
}

QCoro::Task<ListBinariesResponse> OrchestratorRPC::listBinaries(bool forceBackend) const {
    ListBinariesRequest r;
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::listBinaries(*_unaryClient, r);
}

ServerStream<WatchBinariesResponse> OrchestratorRPC::watchBinaries(bool forceBackend) const {
    WatchBinariesRequest r;
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::watchBinaries(*_streamClient, r);
}

QCoro::Task<GetDownloadStatusResponse> OrchestratorRPC::getDownloadStatus() const {
    return OrchestratorServiceClient::getDownloadStatus(*_unaryClient, GetDownloadStatusRequest());
}

ServerStream<WatchDownloadStatusResponse> OrchestratorRPC::watchDownloadStatus() const {
    return OrchestratorServiceClient::watchDownloadStatus(*_streamClient, WatchDownloadStatusRequest());
}

QCoro::Task<StartWithL1Response> OrchestratorRPC::startWithL1(const QString &target, bool forceBackend) const {
    StartWithL1Request r;
    r.set_target(target.toStdString());
    // Fixed here, so callers can vary only the target and the backend flag.
    r.set_immediate(false);
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::startWithL1(*_unaryClient, r);
}

QCoro::Task<StopBinaryResponse> OrchestratorRPC::stopBinary(const QString &name, bool forceBackend) const {
    StopBinaryRequest r;
    r.set_name(name.toStdString());
    // A stop is never forced through this method, whereas downloadBinary() below always sets its
    // force flag.
    r.set_force(false);
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::stopBinary(*_unaryClient, r);
}

QCoro::Task<RestartDaemonResponse> OrchestratorRPC::restartDaemon(const QString &name, bool forceBackend) const {
    RestartDaemonRequest r;
    r.set_name(name.toStdString());
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::restartDaemon(*_unaryClient, r);
}

QCoro::Task<DownloadBinaryResponse> OrchestratorRPC::downloadBinary(const QString &name, bool forceBackend) const {
    DownloadBinaryRequest r;
    r.set_name(name.toStdString());
    r.set_force(true);
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::downloadBinary(*_unaryClient, r);
}

QCoro::Task<GetBinaryVersionResponse> OrchestratorRPC::getBinaryVersion(const QString &name, bool forceBackend) const {
    GetBinaryVersionRequest r;
    r.set_name(name.toStdString());
    r.set_force_backend(forceBackend);
    return OrchestratorServiceClient::getBinaryVersion(*_unaryClient, r);
}

QCoro::Task<RestartL1Response> OrchestratorRPC::restartL1() const {
    return OrchestratorServiceClient::restartL1(*_unaryClient, RestartL1Request());
}

QCoro::Task<ShutdownResponse> OrchestratorRPC::shutdown() const {
    ShutdownRequest r;
    // Set on every call, so this client has no way to ask for an unconditional shutdown.
    r.set_only_if_last(true);
    return OrchestratorServiceClient::shutdown(*_unaryClient, r);
}

ServerStream<StreamLogsResponse> OrchestratorRPC::streamLogs(const QString &name, std::optional<quint64> afterSequence,
                                                             const QString &runId) const {
    StreamLogsRequest r;
    r.set_name(name.toStdString());
    // Sent on every call, also when afterSequence is given to continue an earlier stream.
    r.set_tail(100);
    r.set_run_id(runId.toStdString());
    // Without a value the field stays unset, unlike run_id, which is always assigned and is empty
    // for an empty runId.
    if (afterSequence) r.set_after_sequence(*afterSequence);
    return OrchestratorServiceClient::streamLogs(*_streamClient, r);
}

QCoro::Task<GatherFilesToDeleteResponse> OrchestratorRPC::gatherFilesToDelete(
    const std::vector<SingleDeletion> &items) const {
    GatherFilesToDeleteRequest r;
    fill(r.mutable_items(), items);
    return OrchestratorServiceClient::gatherFilesToDelete(*_unaryClient, r);
}

// Meant to follow gatherFilesToDelete() with the same items: the caller picks from the gathered
// paths those to keep and passes them in except. An empty list excludes nothing.
ServerStream<DeleteFilesResponse> OrchestratorRPC::deleteFiles(const std::vector<SingleDeletion> &items,
                                                               const QStringList &except) const {
    DeleteFilesRequest r;
    fill(r.mutable_items(), items);
    for (const QString &path : except) r.add_except(path.toStdString());
    return OrchestratorServiceClient::deleteFiles(*_streamClient, r);
}

ServerStream<ResetToBlockResponse> OrchestratorRPC::resetToBlock(const QString &target) const {
    ResetToBlockRequest r;
    r.set_target(target.toStdString());
    // A constant, so callers cannot ask for another wait.
    r.set_enforcer_wait_seconds(0);
    return OrchestratorServiceClient::resetToBlock(*_streamClient, r);
}

QCoro::Task<GetSidechainBalanceResponse> OrchestratorRPC::getSidechainBalance(BinaryType sidechain) const {
    GetSidechainBalanceRequest r;
    r.set_sidechain(sidechain);
    return OrchestratorServiceClient::getSidechainBalance(*_unaryClient, r);
}
