/*
 * Runs the orchestrator client and its service clients against canned HTTP clients and checks the
 * requests they would have sent. Recorder supplies the client factories and keeps the clients they
 * make, while emptyAnswer lets each call finish at once with a default message or a clean end of
 * stream. The tests then read the recorded requests back: paths and kinds are compared with the
 * compiled schema, bodies are decoded or compared as bytes. The last test replaces the connection
 * and watches which client the later calls reach.
 */
#include "core/rpcs/clients/OrchestratorRPC.h"

#include "core/rpcs/clients/BitcoinConfServiceClient.h"
#include "core/rpcs/clients/EnforcerConfServiceClient.h"
#include "core/rpcs/clients/SidechainConfServiceClient.h"
#include "core/rpcs/transport/ConnectCodec.h"
#include "core/rpcs/transport/ProtoDecode.h"
#include "core/rpcs/transport/TransportError.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CannedHttpClient.h"

#include <QCoreApplication>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <set>

using namespace orchestrator::v1;

namespace {

// Answers every unary call with an empty message and every stream with a clean end.
CannedHttpClient::Answer emptyAnswer(const HttpRequest &request) {
    // The request's content type tells the two kinds of call apart: a Connect stream uses
    // "application/connect+proto", a unary call "application/proto". A unary answer keeps its
    // empty body, which decodes as a message with all fields at their defaults.
    HttpResponse r;
    r.status = 200;
    const bool stream = request.headers.value("content-type") == QByteArray("application/connect+proto");
    r.headers.set("content-type", stream ? "application/connect+proto" : "application/proto");
    // A Connect stream closes with an envelope flagged as the end, whose JSON names the error if
    // there was one. An empty object therefore means success.
    if (stream) r.body = ConnectCodec::envelope("{}", ConnectCodec::kEndStreamFlag);
    return r;
}

// Holds its own reference to each client, so that requests and close counts can still be read
// after the RPC object has moved on to a new one. The factories capture this, so a Recorder must
// stay in place and outlive the RPC object; the tests declare it first for that reason.
struct Recorder {
    std::vector<std::shared_ptr<CannedHttpClient>> unary, stream;
    OrchestratorRPC::HttpFactories factories() {
        OrchestratorRPC::HttpFactories f;
        f.unary = [this] { return make(unary); };
        f.stream = [this] { return make(stream); };
        return f;
    }
    // The responder is set before the client is handed out, so no request can reach a client that
    // has no answer ready.
    static std::shared_ptr<HttpClient> make(std::vector<std::shared_ptr<CannedHttpClient>> &into) {
        auto c = std::make_shared<CannedHttpClient>();
        c->responder = &emptyAnswer;
        into.push_back(c);
        return c;
    }
    // Every request of every client, in order of the clients.
    std::vector<HttpRequest> all() const {
        std::vector<HttpRequest> out;
        // Unary clients come before stream clients, so the result is not in the order of the
        // calls. The caller below collects it into a set, where order does not matter.
        for (const auto *list : {&unary, &stream})
            for (const auto &c : *list) out.insert(out.end(), c->requests.begin(), c->requests.end());
        return out;
    }
    // Looks at the newest client only, which after a reconnection is the one in use. At least one
    // unary request must have been made on it, since back() on an empty list is undefined.
    template <class M>
    M lastUnary() const {
        return ProtoDecode::decode<M>(unary.back()->requests.back().body);
    }
    // A stream request travels inside an envelope, so the frame has to be taken off before the
    // message can be decoded. The result of next() is used unchecked, which relies on the body
    // holding one whole envelope.
    template <class M>
    M lastStream() const {
        ConnectCodec::EnvelopeReader reader;
        reader.append(stream.back()->requests.back().body);
        return ProtoDecode::decode<M>(reader.next()->data);
    }
};

// Runs the event loop until the stream ends. An error ends the wait just as a clean finish does
// and is not reported, so callers judge by the recorded request. The subscription is held in a
// local to the end of the function, and a stream that never finishes would block here for good.
template <class T>
void drain(const ServerStream<T> &s) {
    bool over = false;
    auto sub = s.listen([](const T &) {}, [&](std::exception_ptr) { over = true; }, [&] { over = true; });
    while (!over) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(ServiceClients, EveryMethodOfEveryServiceIsCalledAtItsPathWithItsKind) {
    Recorder rec;
    OrchestratorRPC rpc("127.0.0.1", 30400, rec.factories());
    // The service clients' functions take the transport as an argument, so the test passes the RPC
    // object's own two transports, one for each kind of call.
    const ConnectTransport &u = *rpc._unaryClient;
    const ConnectTransport &s = *rpc._streamClient;
// A default-constructed request is enough, because only the path and the kind of the call are
// compared.
#define UNARY(Client, method, Req) awaitTask(Client::method(u, Req()))
#define STREAM(Client, method, Req) drain(Client::method(s, Req()))
    // This list has to cover the services named further down completely: a method added to their
    // schema fails the final comparison until it is called here.
    UNARY(OrchestratorServiceClient, listBinaries, ListBinariesRequest);
    STREAM(OrchestratorServiceClient, watchBinaries, WatchBinariesRequest);
    UNARY(OrchestratorServiceClient, getBinaryVersion, GetBinaryVersionRequest);
    UNARY(OrchestratorServiceClient, downloadBinary, DownloadBinaryRequest);
    UNARY(OrchestratorServiceClient, stopBinary, StopBinaryRequest);
    UNARY(OrchestratorServiceClient, restartDaemon, RestartDaemonRequest);
    UNARY(OrchestratorServiceClient, restartL1, RestartL1Request);
    UNARY(OrchestratorServiceClient, startWithL1, StartWithL1Request);
    STREAM(OrchestratorServiceClient, streamLogs, StreamLogsRequest);
    UNARY(OrchestratorServiceClient, getSyncStatus, GetSyncStatusRequest);
    STREAM(OrchestratorServiceClient, watchSyncStatus, WatchSyncStatusRequest);
    UNARY(OrchestratorServiceClient, getDownloadStatus, GetDownloadStatusRequest);
    STREAM(OrchestratorServiceClient, watchDownloadStatus, WatchDownloadStatusRequest);
    UNARY(OrchestratorServiceClient, getSidechainBalance, GetSidechainBalanceRequest);
    UNARY(OrchestratorServiceClient, gatherFilesToDelete, GatherFilesToDeleteRequest);
    STREAM(OrchestratorServiceClient, deleteFiles, DeleteFilesRequest);
    STREAM(OrchestratorServiceClient, resetToBlock, ResetToBlockRequest);
    UNARY(OrchestratorServiceClient, shutdown, ShutdownRequest);
    UNARY(BitcoinConfServiceClient, getBitcoinConfig, GetBitcoinConfigRequest);
    UNARY(BitcoinConfServiceClient, listNetworks, ListNetworksRequest);
    STREAM(BitcoinConfServiceClient, watchBitcoinConfig, WatchBitcoinConfigRequest);
    UNARY(BitcoinConfServiceClient, setBitcoinConfigNetwork, SetBitcoinConfigNetworkRequest);
    UNARY(BitcoinConfServiceClient, prepareNetworkChange, PrepareNetworkChangeRequest);
    UNARY(BitcoinConfServiceClient, writeBitcoinConfig, WriteBitcoinConfigRequest);
    UNARY(EnforcerConfServiceClient, getEnforcerConfig, GetEnforcerConfigRequest);
    STREAM(EnforcerConfServiceClient, watchEnforcerConfig, WatchEnforcerConfigRequest);
    UNARY(EnforcerConfServiceClient, writeEnforcerConfig, WriteEnforcerConfigRequest);
    UNARY(EnforcerConfServiceClient, syncNodeRpcFromBitcoinConf, SyncNodeRpcFromBitcoinConfRequest);
    UNARY(SidechainConfServiceClient, getSidechainConfig, GetSidechainConfigRequest);
    // This stream has no request type of its own and takes the one of the unary
    // getSidechainConfig.
    STREAM(SidechainConfServiceClient, watchSidechainConfig, GetSidechainConfigRequest);
    UNARY(SidechainConfServiceClient, writeSidechainConfig, WriteSidechainConfigRequest);
    UNARY(SidechainConfServiceClient, syncSidechainNetworkFromBitcoinConf, SyncSidechainNetworkFromBitcoinConfRequest);
    using namespace walletmanager::v1;
    UNARY(WalletManagerServiceClient, getWalletStatus, GetWalletStatusRequest);
    UNARY(WalletManagerServiceClient, listWallets, ListWalletsRequest);
    UNARY(WalletManagerServiceClient, getNodeMode, GetNodeModeRequest);
    UNARY(WalletManagerServiceClient, generateWallet, GenerateWalletRequest);
    UNARY(WalletManagerServiceClient, unlockWallet, UnlockWalletRequest);
    UNARY(WalletManagerServiceClient, updateWalletMetadata, UpdateWalletMetadataRequest);
    UNARY(WalletManagerServiceClient, createElectrumWallet, CreateElectrumWalletRequest);
    UNARY(WalletManagerServiceClient, getBalance, walletmanager::v1::GetBalanceRequest);
    UNARY(WalletManagerServiceClient, rescanWallet, RescanWalletRequest);
    UNARY(WalletManagerServiceClient, listWalletBackups, ListWalletBackupsRequest);
    STREAM(WalletManagerServiceClient, restoreWalletBackupStream, RestoreWalletBackupRequest);
    STREAM(WalletManagerServiceClient, watchWalletData, google::protobuf::Empty);
    using namespace explorer::v1;
    UNARY(ExplorerServiceClient, getOverview, GetOverviewRequest);
    UNARY(ExplorerServiceClient, listBlocks, ListBlocksRequest);
    UNARY(ExplorerServiceClient, getBlock, GetBlockRequest);
    UNARY(ExplorerServiceClient, getTransaction, GetTransactionRequest);
    UNARY(ExplorerServiceClient, getAddress, GetAddressRequest);
    UNARY(ExplorerServiceClient, getSignedTransaction, GetSignedTransactionRequest);
    UNARY(ExplorerServiceClient, rebroadcastTransaction, RebroadcastTransactionRequest);
    UNARY(ExplorerServiceClient, broadcastTransaction, BroadcastTransactionRequest);
    UNARY(ExplorerServiceClient, getWithdrawals, GetWithdrawalsRequest);
    using namespace bmm::v1;
    STREAM(BMMServiceClient, watch, WatchRequest);
    UNARY(BMMServiceClient, start, StartRequest);
    UNARY(BMMServiceClient, stop, StopRequest);
    UNARY(BMMServiceClient, createBid, CreateBidRequest);
    UNARY(BMMServiceClient, clearHistory, ClearHistoryRequest);
    UNARY(BMMServiceClient, getRoundBids, GetRoundBidsRequest);
#undef UNARY
#undef STREAM

    // What was sent: path and kind per call.
    std::set<std::pair<std::string, bool>> sent;
    for (const auto &r : rec.all()) {
        EXPECT_EQ(r.url.toString().left(23), "http://127.0.0.1:30400/");
        // The kind is read from the content type on the wire and not from the macro used, so a
        // streaming method sent as a unary call gives a pair that the schema does not have.
        sent.insert(
            {r.url.path().toStdString(), r.headers.value("content-type") == QByteArray("application/connect+proto")});
    }
    // What the compiled schema declares.
    std::set<std::pair<std::string, bool>> declared;
    // The generated pool knows the services compiled into the program. An unknown name gives null,
    // which the assertion catches before the loop uses it.
    const auto *pool = google::protobuf::DescriptorPool::generated_pool();
    for (const char *name :
         {"orchestrator.v1.OrchestratorService", "orchestrator.v1.BitcoinConfService",
          "orchestrator.v1.EnforcerConfService", "orchestrator.v1.SidechainConfService",
          "walletmanager.v1.WalletManagerService", "explorer.v1.ExplorerService", "bmm.v1.BMMService"}) {
        const auto *service = pool->FindServiceByName(name);
        ASSERT_TRUE(service) << name;
        for (int i = 0; i < service->method_count(); ++i) {
            const auto *m = service->method(i);
            // A Connect path is the full service name and the method name, each after a slash, so
            // those of the last service start with "/bmm.v1.BMMService/".
            declared.insert({"/" + service->full_name() + "/" + m->name(), m->server_streaming()});
        }
    }
    // Equality works both ways: a method not called is missing from the first set, and a wrong
    // path or kind is missing from the second.
    EXPECT_EQ(sent, declared);
}

TEST(OrchestratorRPC, OperationsSendTheirFixedFieldValues) {
    Recorder rec;
    OrchestratorRPC rpc("127.0.0.1", 30400, rec.factories());
    awaitTask(rpc.listBinaries());
    EXPECT_FALSE(rec.lastUnary<ListBinariesRequest>().force_backend());
    // False is the default and protobuf leaves it out, so a request without any set field has no
    // bytes at all.
    EXPECT_TRUE(rec.unary.back()->requests.back().body.isEmpty());
    awaitTask(rpc.shutdown());
    // The caller passes no arguments, so these two values are chosen by the client itself.
    EXPECT_TRUE(rec.lastUnary<ShutdownRequest>().only_if_last());
    EXPECT_FALSE(rec.lastUnary<ShutdownRequest>().keep_l1());
    awaitTask(rpc.downloadBinary("bitcoind", true));
    EXPECT_TRUE(rec.lastUnary<DownloadBinaryRequest>().force());
    EXPECT_TRUE(rec.lastUnary<DownloadBinaryRequest>().force_backend());
    awaitTask(rpc.stopBinary("enforcer", false));
    EXPECT_FALSE(rec.lastUnary<StopBinaryRequest>().force());
    EXPECT_EQ(rec.lastUnary<StopBinaryRequest>().name(), "enforcer");
    awaitTask(rpc.startWithL1("ridovuvi", true));
    const auto start = rec.lastUnary<StartWithL1Request>();
    EXPECT_EQ(start.target(), "ridovuvi");
    EXPECT_TRUE(start.force_backend());
    EXPECT_FALSE(start.immediate());
    // Sizes cannot be negative, so a sum of 0 proves that all four lists are empty.
    EXPECT_EQ(start.target_args_size() + start.core_args_size() + start.enforcer_args_size() + start.target_env_size(),
              0);

    // Without a sequence and a run the client asks for the last 100 lines. The next call passes
    // both, and they must arrive unchanged.
    drain(rpc.streamLogs("bitcoind", std::nullopt, ""));
    auto logs = rec.lastStream<StreamLogsRequest>();
    EXPECT_EQ(logs.tail(), 100);
    EXPECT_EQ(logs.after_sequence(), 0u);
    // The exact bytes show that only the name and the tail are sent. A decoded after_sequence of 0
    // could not tell whether the field had been on the wire.
    EXPECT_EQ(rec.stream.back()->requests.back().body,
              ConnectCodec::envelope(QByteArray::fromHex("0a08626974636f696e64") + QByteArray::fromHex("1064")));
    drain(rpc.streamLogs("bitcoind", 42, "run-7"));
    logs = rec.lastStream<StreamLogsRequest>();
    EXPECT_EQ(logs.after_sequence(), 42u);
    EXPECT_EQ(logs.run_id(), "run-7");
}

TEST(OrchestratorRPC, PartsBuildTheirRequestsAsTheDaemonExpects) {
    Recorder rec;
    OrchestratorRPC rpc("127.0.0.1", 30400, rec.factories());
    using namespace walletmanager::v1;
    awaitTask(rpc.wallet.generateWallet("w", 0, ""));
    EXPECT_TRUE(rec.unary.back()->requests.back().body == QByteArray::fromHex("0a0177")) << "only the name is encoded";
    // The two optional texts are given here; the range checks below leave them out and rely on
    // their defaults.
    awaitTask(rpc.wallet.createElectrumWallet("e", "{}", 3, "m/84'", QString("seed words"), QString("pp")));
    const auto electrum = rec.lastUnary<CreateElectrumWalletRequest>();
    EXPECT_EQ(electrum.account(), 3u);
    EXPECT_EQ(electrum.custom_mnemonic(), "seed words");
    EXPECT_EQ(electrum.passphrase(), "pp");
    EXPECT_EQ(electrum.slots_size(), 0);
    const auto sentBefore = rec.unary.back()->requests.size();
    // These are the nearest values on either side of the unsigned 32-bit range. Narrowed without a
    // check, -1 would become 4294967295 and 4294967296 would become 0, and the daemon would get a
    // valid but wrong number.
    for (qint64 bad : {qint64(-1), qint64(4294967296)}) {
        EXPECT_THROW(awaitTask(rpc.wallet.generateWallet("w", bad, "")), std::invalid_argument);
        EXPECT_THROW(awaitTask(rpc.wallet.createElectrumWallet("w", "{}", bad, "")), std::invalid_argument);
    }
    EXPECT_EQ(rec.unary.back()->requests.size(), sentBefore) << "nothing sent";
    // The largest value that fits, 2^32 - 1, must still be accepted, so the limit is not one too
    // low.
    awaitTask(rpc.wallet.generateWallet("w", 4294967295, ""));
    awaitTask(rpc.wallet.rescanWallet());
    EXPECT_TRUE(rec.unary.back()->requests.back().body.isEmpty());

    using namespace bmm::v1;
    awaitTask(rpc.bmm.start(5000, BINARY_TYPE_RIDOVUVI, "wallet-1"));
    const auto startReq = rec.lastUnary<StartRequest>();
    EXPECT_EQ(startReq.max_bid_sats(), 5000);
    EXPECT_FALSE(startReq.cap_to_block_worth());
    // An UnknownFieldSet parses the body without a schema and keeps the fields by number, so it
    // shows what was really written. A getter would return the default whether or not the field
    // was sent.
    google::protobuf::UnknownFieldSet wire;
    const QByteArray startBody = rec.unary.back()->requests.back().body;
    ASSERT_TRUE(wire.ParseFromArray(startBody.constData(), int(startBody.size())));
    for (int i = 0; i < wire.field_count(); ++i) EXPECT_NE(wire.field(i).number(), 2) << "field 2 is never sent";
    awaitTask(rpc.bmm.createBid(777, BINARY_TYPE_RIDOVUVI, "wallet-1"));
    const auto bid = rec.lastUnary<CreateBidRequest>();
    EXPECT_EQ(bid.bid_sats(), 777);
    // With only the amount, the type and the wallet given, the remaining fields stay at their
    // defaults, so the bid replaces nothing and sets no rate or limit.
    EXPECT_TRUE(bid.replace_txid().empty());
    EXPECT_TRUE(bid.expect_prev_main_hash().empty());
    EXPECT_EQ(bid.fee_rate_sat_vb(), 0.0);
    EXPECT_EQ(bid.max_bid_sats(), 0);
    // The canned answer is an empty message, so this and the explorer results below check that a
    // default answer passes through as empty values and raises no error.
    EXPECT_EQ(awaitTask(rpc.bmm.roundBids("abc", BINARY_TYPE_RIDOVUVI)).prev_main_hash(), "");

    using namespace explorer::v1;
    EXPECT_TRUE(awaitTask(rpc.explorer.listBlocks("ridovuvi", 41)).empty());
    EXPECT_EQ(rec.lastUnary<ListBlocksRequest>().before_height(), 41u);
    // The caller names only the height; the page size of 20 comes from the client.
    EXPECT_EQ(rec.lastUnary<ListBlocksRequest>().limit(), 20u);
    // A block is asked for by hash or by height. The one not given stays at its default, here
    // height 0, and in the next call an empty hash.
    awaitTask(rpc.explorer.getBlock("ridovuvi", QString("h")));
    EXPECT_EQ(rec.lastUnary<GetBlockRequest>().hash(), "h");
    EXPECT_EQ(rec.lastUnary<GetBlockRequest>().height(), 0u);
    awaitTask(rpc.explorer.getBlock("ridovuvi", std::nullopt, 9u));
    EXPECT_EQ(rec.lastUnary<GetBlockRequest>().hash(), "");
    EXPECT_EQ(rec.lastUnary<GetBlockRequest>().height(), 9u);
    // Qt treats a null string and an empty one as equal, so this accepts either.
    EXPECT_EQ(awaitTask(rpc.explorer.getSignedTransaction("ridovuvi", "t")), QString());
    EXPECT_EQ(awaitTask(rpc.explorer.getTransaction("ridovuvi", "t")).txid(), "");
}

TEST(OrchestratorRPC, RecreatingTheConnectionRedirectsTheClientAndItsParts) {
    Recorder rec;
    OrchestratorRPC rpc("localhost", 30400, rec.factories());
    awaitTask(rpc.getSyncStatus());
    ASSERT_EQ(rec.unary.size(), 1u);

    // "protocol_error" counts as a transport error but is not one of the HTTP/2 connection
    // phrases, so the clients stay, although the text mentions http/2.
    EXPECT_FALSE(rpc.recreateIfHttp2Error(std::make_exception_ptr(TransportError("http/2 protocol_error: x"))));
    EXPECT_EQ(rec.unary.size(), 1u);
    EXPECT_TRUE(rpc.recreateIfHttp2Error(std::make_exception_ptr(TransportError("http/2 connection is finishing"))));
    // One broken HTTP/2 connection replaces both clients, the unary one included: each list grows
    // from 1 to 2.
    ASSERT_EQ(rec.unary.size(), 2u);
    ASSERT_EQ(rec.stream.size(), 2u);
    EXPECT_EQ(rec.unary[0]->closed, 1) << "the old HTTP/1.1 client is closed";
    EXPECT_EQ(rec.stream[0]->closed, 0) << "the old HTTP/2 client is left alone";

    // The wallet, bmm and explorer parts existed before the reconnection. A part still holding the
    // old transport would send its request to the first client.
    awaitTask(rpc.wallet.listWallets());
    awaitTask(rpc.bmm.stop(BINARY_TYPE_RIDOVUVI));
    awaitTask(rpc.explorer.getOverview("ridovuvi"));
    drain(rpc.bmm.watch(BINARY_TYPE_RIDOVUVI));
    // The first client keeps its single getSyncStatus request. The second has the three unary
    // calls, listWallets, stop and getOverview, and the new stream client has the watch.
    EXPECT_EQ(rec.unary[0]->requests.size(), 1u);
    EXPECT_EQ(rec.unary[1]->requests.size(), 3u);
    EXPECT_EQ(rec.stream[1]->requests.size(), 1u);
}

} // namespace
