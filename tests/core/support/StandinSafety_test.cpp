// The stand-in daemon under the faults a person's machine meets: a second
// daemon on a taken port, a full disk, a kill in the middle of a save, another
// local user at the control endpoint, a reset while the stack runs. It holds
// real tokens and seed phrases for whoever runs the program with it, so none
// of these may lock anyone out, lose the state or leave a secret in the clear.
#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/LocalAuth.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/CallOutcome.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using Json = StandinDaemon::Json;
using namespace orchestrator::v1;

namespace {

// Every file below a folder, with its contents.
std::vector<std::pair<QString, QByteArray>> filesBelow(const QString &folder) {
    std::vector<std::pair<QString, QByteArray>> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.emplace_back(path, fileBytes(path));
    }
    return out;
}

QStringList tempFilesIn(const QString &folder) {
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

// The pid of a process that has ended.
qint64 deadPid() {
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// The daemon's resident memory, from /proc.
qint64 residentBytes(qint64 pid) {
    const QByteArray status = fileBytes(QStringLiteral("/proc/%1/status").arg(pid));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB")).match(QString::fromLatin1(status));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

// One raw HTTP/1.1 POST whose head announces `bodyBytes` and that goes on
// sending them for as long as the daemon reads; answers what came back.
QByteArray postRaw(int port, const QByteArray &path, const QByteArray &auth, qint64 bodyBytes,
                   const QByteArray &body = {}) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000)) return {};
    QByteArray head = "POST " + path +
                      " HTTP/1.1\r\nHost: x\r\nContent-Type: application/proto\r\n"
                      "Connect-Protocol-Version: 1\r\nContent-Length: " +
                      QByteArray::number(bodyBytes) + "\r\n";
    if (!auth.isEmpty()) head += "Authorization: Bearer " + auth + "\r\n";
    socket.write(head + "\r\n");
    QByteArray answer;
    qint64 sent = 0;
    const QByteArray chunk(1 << 20, 'x');
    while (sent < bodyBytes && socket.state() == QAbstractSocket::ConnectedState) {
        const QByteArray part = sent < body.size() ? body.mid(int(sent), chunk.size()) : chunk;
        const qint64 n = std::min<qint64>(part.size(), bodyBytes - sent);
        socket.write(part.constData(), n);
        sent += n;
        socket.waitForBytesWritten(2000);
        if (socket.isOpen()) answer += socket.readAll();
        // The answer came without the body: the rest is not wanted.
        if (answer.contains("\r\n\r\n") && answer.startsWith("HTTP/1.1 4")) break;
    }
    // The whole answer: its head, then as many bytes as it announces.
    const auto whole = [&] {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0) return false;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?i)content-length: (\\d+)"))
                                              .match(QString::fromLatin1(answer.left(end)));
        return m.hasMatch() && answer.size() - end - 4 >= m.captured(1).toLongLong();
    };
    while (!whole() && socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer;
}

// One HTTP/2 frame.
QByteArray http2Frame(char type, char flags, quint32 stream, const QByteArray &payload) {
    QByteArray out;
    for (int shift : {16, 8, 0}) out += char((payload.size() >> shift) & 0xff);
    out += type;
    out += flags;
    for (int shift : {24, 16, 8, 0}) out += char((stream >> shift) & 0xff);
    return out + payload;
}

// One HTTP/2 POST with prior knowledge whose head tells no length, its
// `size` bytes sent as fast as the daemon's windows let them: the DATA of
// the answer, once its stream or the connection ends. (Fields in HPACK's
// plain forms; each value is shorter than 127 bytes.)
QByteArray http2PostUnsized(int port, const QByteArray &path, const QByteArray &type, const QByteArray &auth,
                            qint64 size) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0) ::close(fd);
        return {};
    }
    // A daemon that stops answering fails after this, which only keeps the test finite.
    const timeval stuck{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &stuck, sizeof stuck);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stuck, sizeof stuck);
    const auto send = [fd](const QByteArray &bytes) {
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    };
    const QByteArray fields = QByteArray("\x83\x86\x04", 3) + char(path.size()) + path + "\x01\x01x" + "\x0f\x10" +
                              char(type.size()) + type + "\x0f\x08" + char(auth.size()) + auth;
    send("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n" + http2Frame(0x4, 0, 0, {}) + http2Frame(0x1, 0x4, 1, fields));
    qint64 connectionWindow = 65535;
    qint64 streamWindow = 65535;
    qint64 sent = 0;
    QByteArray in;
    QByteArray data;
    for (bool ended = false; !ended;) {
        while (sent < size && connectionWindow > 0 && streamWindow > 0) {
            const qint64 n = std::min({qint64(16384), connectionWindow, streamWindow, size - sent});
            if (!send(http2Frame(0x0, sent + n == size ? 0x1 : 0, 1, QByteArray(n, 'n')))) break;
            sent += n;
            connectionWindow -= n;
            streamWindow -= n;
        }
        char buffer[65536];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        in.append(buffer, got);
        while (in.size() >= 9) {
            const auto byte = [&](int i) { return quint32(quint8(in[i])); };
            const qsizetype length = (byte(0) << 16) | (byte(1) << 8) | byte(2);
            if (in.size() < 9 + length) break;
            const quint32 type = byte(3), flags = byte(4);
            const quint32 stream = ((byte(5) & 0x7f) << 24) | (byte(6) << 16) | (byte(7) << 8) | byte(8);
            const QByteArray payload = in.mid(9, length);
            in.remove(0, 9 + length);
            const auto word = [&] {
                return qint64(((quint8(payload[0]) & 0x7f) << 24) | (quint8(payload[1]) << 16) |
                              (quint8(payload[2]) << 8) | quint8(payload[3]));
            };
            if (type == 0x4 && !(flags & 0x1)) send(http2Frame(0x4, 0x1, 0, {}));
            if (type == 0x8 && length == 4) (stream == 0 ? connectionWindow : streamWindow) += word();
            if (type == 0x0 && stream == 1) data += payload;
            if ((type == 0x0 || type == 0x1) && stream == 1 && (flags & 0x1)) ended = true;
            if ((type == 0x3 && stream == 1) || type == 0x7) ended = true;
        }
    }
    ::close(fd);
    return data;
}

// One unary call in the Connect protocol's JSON form, as any client may send
// it: "ok", or the error as "code: message".
std::string connectCall(int port, const QString &token, const QString &path, const QByteArray &json,
                        Json *answer = nullptr) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000)) return "no connection";
    socket.write("POST /" + path.toUtf8() +
                 " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/json\r\n"
                 "Connect-Protocol-Version: 1\r\nAuthorization: Bearer " +
                 token.toUtf8() + "\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json);
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) raw += socket.readAll();
    raw += socket.readAll();
    const Json body = Json::parse(raw.mid(raw.indexOf("\r\n\r\n") + 4).toStdString(), nullptr, false);
    if (raw.startsWith("HTTP/1.1 200")) {
        if (answer) *answer = body;
        return "ok";
    }
    const Json &error = body;
    if (!error.is_object()) return raw.left(300).toStdString();
    return error.value("code", std::string()) + ": " + error.value("message", std::string());
}

// How a server stream went: the frames it sent, then how it ended.
template <class T>
std::string outcomeOf(ServerStream<T> stream) {
    int frames = 0;
    std::string end;
    auto sub = stream.listen([&](const T &) { ++frames; },
                             [&](std::exception_ptr e) {
                                 try {
                                     std::rethrow_exception(e);
                                 } catch (const ConnectError &c) {
                                     end = (c.codeName() + QStringLiteral(": ") + c.message()).toStdString();
                                 } catch (...) {
                                     end = "failed";
                                 }
                             },
                             [&] { end = "ok"; });
    if (!pollUntil([&] { return !end.empty(); }, 10000)) end = "no end";
    return std::to_string(frames) + " frames, then " + end;
}

class StandinSafetyTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override {
        daemon.reset();
        locator().reset();
    }

    void start(const QStringList &args = {}) {
        if (daemon) daemon->stop();
        StandinDaemon::Options options;
        options.extraArgs = args;
        daemon = std::make_unique<StandinDaemon>(dorvaneDir(), options);
        daemon->start();
        LocalAuth::configure(dorvaneDir());
        LocalAuth::invalidate();
        orchestrator = std::make_shared<OrchestratorRPC>(QStringLiteral("127.0.0.1"), daemon->port());
    }
    QString dorvaneDir() const { return instance.dorvaneDir(); }
    QString baseDir() const { return QFileInfo(dorvaneDir()).dir().filePath(QStringLiteral("craveld-standin")); }
    QString stateFile() const { return baseDir() + QStringLiteral("/state.json"); }
    // Where the program's log page for craveld looks.
    QString daemonLog() const { return instance.base() + QStringLiteral("/home/.local/share/craveld/craveld.log"); }
    Json savedState() const { return Json::parse(fileBytes(stateFile()).toStdString(), nullptr, false); }
    int savedWallets() const {
        const Json saved = savedState();
        return saved.is_object() ? int(saved["wallets"]["wallets"].size()) : -1;
    }
    QStringList running() {
        QStringList out;
        const Json rows = daemon->get(QStringLiteral("/state"))["binaries"];
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (it.value().value("running", false)) out << QString::fromStdString(it.key());
        out.sort();
        return out;
    }
    bool connected(const char *name) {
        return daemon->get(QStringLiteral("/state"))["binaries"][name]["connected"].get<bool>();
    }

    TempInstance instance;
    std::unique_ptr<StandinDaemon> daemon;
    std::shared_ptr<OrchestratorRPC> orchestrator;
};

TEST_F(StandinSafetyTest, ADaemonThatCannotBindChangesNoCredentialAndTheRunningOneKeepsAnswering) {
    start();
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("w"), 0, QString()));
    ASSERT_TRUE(pollUntil([&] { return savedWallets() == 1; }));
    const QByteArray cookie = fileBytes(daemon->cookiePath());
    const QByteArray controlCookie = fileBytes(daemon->controlCookiePath());
    const QByteArray state = fileBytes(stateFile());
    ASSERT_EQ(cookie.size(), 64);

    const struct {
        const char *what;
        QStringList args;
        QString line;
    } cases[] = {
        {"its RPC port taken",
         {QStringLiteral("--port"), QString::number(daemon->port())},
         QStringLiteral(
             "craveld: error: cannot listen on 127.0.0.1:%1 (RPC): the port is in use (EADDRINUSE: another daemon?); "
             "exiting, the running daemon and its cookie are left as they are")
             .arg(daemon->port())},
        {"its control port taken",
         {QStringLiteral("--control-port"), QString::number(daemon->controlPort())},
         QStringLiteral("craveld: error: cannot listen on 127.0.0.1:%1 (control): the port is in use")
             .arg(daemon->controlPort())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StandinDaemon::Options options;
        options.extraArgs = c.args;
        StandinDaemon second(dorvaneDir(), options);
        EXPECT_THROW(second.start(), std::runtime_error);
        EXPECT_TRUE(second.output().contains(c.line)) << second.output().toStdString();
        EXPECT_EQ(fileBytes(daemon->cookiePath()), cookie) << "the cookie still holds the running daemon's token";
        EXPECT_EQ(fileBytes(daemon->controlCookiePath()), controlCookie);
        EXPECT_EQ(fileBytes(stateFile()), state);
        // The program, which reads the cookie, still gets in.
        LocalAuth::invalidate();
        EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 1);
        EXPECT_EQ(daemon->serverToken().toUtf8(), cookie);
    }
}

TEST_F(StandinSafetyTest, AWriteTheDiskCutsShortKeepsTheOldFileRefusesTheChangeAndTheDaemonRunsOn) {
    start();
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("first"), 0, QString()));
    ASSERT_EQ(savedWallets(), 1) << "a call's change is on disk once it is answered";

    // The kernel taking fewer bytes per write than given: every byte still gets there.
    daemon->post(QStringLiteral("/faults/disk"), {{"chunkBytes", 100}});
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("second"), 0, QString()));
    EXPECT_EQ(savedWallets(), 2) << fileBytes(stateFile()).left(200).toStdString();

    // A disk with less room than the state takes.
    const QByteArray before = fileBytes(stateFile());
    daemon->post(QStringLiteral("/faults/disk"), {{"freeBytes", 300}});
    EXPECT_EQ(callOutcome(orchestrator->wallet.generateWallet(QStringLiteral("third"), 0, QString())),
              "resource_exhausted: cannot save the daemon's state: no space left on the disk; the change is not kept");
    int status = 0;
    const QByteArray refused = daemon->request("POST", QStringLiteral("/state/wallets/create"), "{}", &status);
    EXPECT_EQ(status, 507);
    EXPECT_TRUE(refused.contains("no space left on the disk")) << refused.toStdString();
    const QByteArray rotated = daemon->request("POST", QStringLiteral("/token/rotate"), "{}", &status);
    EXPECT_EQ(status, 400) << "a cookie that cannot be written keeps the token";
    EXPECT_TRUE(rotated.contains("ENOSPC")) << rotated.toStdString();
    EXPECT_EQ(daemon->serverToken(), daemon->token());
    EXPECT_EQ(fileBytes(stateFile()), before) << "the last good file stays";
    EXPECT_EQ(tempFilesIn(baseDir()), QStringList()) << "no half-written temp file is left";
    EXPECT_EQ(tempFilesIn(dorvaneDir()), QStringList());
    ASSERT_TRUE(daemon->isRunning()) << daemon->output().toStdString();

    // Room again: the next save works and says so.
    daemon->post(QStringLiteral("/faults/disk"));
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("fourth"), 0, QString()));
    EXPECT_TRUE(savedState().is_object());
    // The daemon's lines reach us through a pipe, some turns after the calls
    // that caused them; the line of the recovery comes after every failure's.
    const QString recovered = QStringLiteral("saving the state to %1 works again").arg(stateFile());
    EXPECT_TRUE(pollUntil([&] { return daemon->output().contains(recovered); })) << daemon->output().toStdString();
    EXPECT_EQ(daemon->output().count(QStringLiteral("craveld: error: cannot save the state to ")), 1)
        << "said once per run of failures: " << daemon->output().toStdString();
    EXPECT_GE(savedWallets(), 3);
}

// A change the disk refuses is made neither in memory nor on disk, whichever
// door it came through; once space returns the next change is saved alone.
TEST_F(StandinSafetyTest, AChangeRefusedOnAFullDiskLeavesNoTraceInMemoryOrOnDisk) {
    start();
    const QString walletId = QString::fromStdString(
        awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("kept"), 0, QString())).wallet_id());
    const auto world = [&] {
        Json s = daemon->get(QStringLiteral("/state"));
        s.erase("logs"); // lines said about the attempt are no state
        return s;
    };
    const Json before = world();
    const QByteArray fileBefore = fileBytes(stateFile());
    daemon->post(QStringLiteral("/faults/disk"), {{"freeBytes", 200}});

    const std::string full =
        "resource_exhausted: cannot save the daemon's state: no space left on the disk; the change is not kept";
    const struct {
        const char *what;
        std::function<std::string()> call;
    } rpcs[] = {
        {"GenerateWallet",
         [&] { return callOutcome(orchestrator->wallet.generateWallet(QStringLiteral("r"), 0, QString())); }},
        {"CreateElectrumWallet",
         [&] {
             return callOutcome(
                 orchestrator->wallet.createElectrumWallet(QStringLiteral("r"), QString(), 0, QString()));
         }},
        {"UpdateWalletMetadata",
         [&] {
             return callOutcome(
                 orchestrator->wallet.updateWalletMetadata(walletId, QStringLiteral("renamed"), QString()));
         }},
        {"StartWithL1", [&] { return callOutcome(orchestrator->startWithL1(QStringLiteral("ridovuvi"), true)); }},
    };
    for (const auto &c : rpcs) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), full);
        EXPECT_EQ(world(), before);
    }
    const struct {
        const char *path;
        const char *body;
    } controls[] = {
        {"/state/wallets/create", R"({"name": "r"})"},
        {"/state/wallets/balance", R"({"confirmed": 99})"},
        {"/state/velmora/grant", R"({"name": "Tin", "amount": 5})"},
        {"/state/sync/mine", R"({"count": 3})"},
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.path);
        int status = 0;
        const QByteArray answer = daemon->request("POST", QString::fromLatin1(c.path), c.body, &status);
        EXPECT_EQ(status, 507) << answer.toStdString();
        EXPECT_EQ(world(), before);
    }
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 1);
    // Past the save's retry: nothing of the refused calls reaches the file either.
    daemon->post(QStringLiteral("/faults/disk"));
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("after"), 0, QString()));
    const Json saved = savedState();
    QStringList names;
    for (const Json &w : saved["wallets"]["wallets"]) names << QString::fromStdString(w["name"]);
    EXPECT_EQ(names, (QStringList{QStringLiteral("kept"), QStringLiteral("after")}));
    EXPECT_EQ(saved["sync"], Json::parse(fileBefore.toStdString())["sync"]);
    EXPECT_FALSE(running().contains(QStringLiteral("ridovuvi")));
}

// Every call that changes what the daemon keeps, through either door, on a
// world with the node running and something in each part: on a full disk each
// is refused and the state read back is as before, in memory and, once space
// returns and the daemon restarts, in its file; a stream that changes it on its
// way ends with the refusal. A call that fails for another
// reason after it began changing things leaves no trace either.
TEST_F(StandinSafetyTest, EveryStateChangingCallIsMadeWholeOrNotAtAll) {
    start({QStringLiteral("--binary=ridovuvi"), QStringLiteral("--sample-assets")});
    ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi") && connected("enforcer"); }));
    const QString token = daemon->token();
    const auto call = [&](const char *path, const Json &body, Json *answer = nullptr) {
        return connectCall(daemon->port(), token, QString::fromLatin1(path), QByteArray::fromStdString(body.dump()),
                           answer);
    };
    const std::string walletId =
        awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("kept"), 0, QString())).wallet_id();
    daemon->post(QStringLiteral("/state/node/fund"), {{"sats", 10000000}});
    daemon->post(QStringLiteral("/state/binaries/set"), {{"name", "kalvo"}, {"fields", Json::object()}});
    ASSERT_EQ(call("ridovuvi.v1.RidovuviService/ReserveVelmora", {{"name", "Tin"}}), "ok");
    ASSERT_EQ(call("bmm.v1.BMMService/CreateBid", {{"sidechain", 7}, {"bidSats", "100"}}), "ok");
    std::string gold, silver, auction;
    const Json world0 = daemon->get(QStringLiteral("/state"));
    for (const Json &e : world0["velmora"]["registry"]) {
        if (e["name"] == "Gold") gold = e["hash"];
        if (e["name"] == "Silver") silver = e["hash"];
    }
    for (const Json &a : world0["auctions"])
        if (a["status"] == "Active") auction = a["id"];
    ASSERT_FALSE(gold.empty() || silver.empty() || auction.empty());
    Json fresh;
    ASSERT_EQ(call("ridovuvi.v1.RidovuviService/GetNewAddress", Json::object(), &fresh), "ok");
    const Json address = fresh["address"];

    const auto world = [&] {
        Json s = daemon->get(QStringLiteral("/state"));
        s.erase("logs"); // lines said about the attempt are no state
        return s;
    };
    const auto kept = [&] {
        Json saved = savedState();
        if (saved.is_object()) saved.erase("savedAt");
        return saved;
    };
    Json backup = {{"backupId", "b1"}, {"wallets", Json::array()}};
    backup["wallets"].push_back({{"id", "w-restored"}, {"name", "restored"}});
    daemon->post(QStringLiteral("/state/wallets/backups"), {{"backups", Json::array({backup})}});
    // Every change so far on disk, so the file is what the state is now.
    daemon->post(QStringLiteral("/state/sync/wallet-status"), {{"text", ""}});

    struct Row {
        const char *what;
        std::function<std::string()> run; // "ok", "code: message", or the control's status
    };
    const auto rpc = [&](const char *path, Json body) { return [&, path, body] { return call(path, body); }; };
    const auto control = [&](const char *path, Json body) {
        return [&, path, body] {
            int status = 0;
            const QByteArray answer =
                daemon->request("POST", QString::fromLatin1(path), QByteArray::fromStdString(body.dump()), &status);
            return status == 200 ? std::string("ok") : std::to_string(status) + ": " + answer.toStdString();
        };
    };

    // Failing for its own reason, part-way through.
    {
        const Json before = world();
        const struct {
            const char *what;
            std::function<std::string()> run;
            std::string error;
        } rows[] = {
            {"TransferVelmora with more fee than the wallet holds",
             rpc("ridovuvi.v1.RidovuviService/TransferVelmora",
                 {{"assetId", gold}, {"dest", address}, {"amount", "5"}, {"feeSats", "999999999999"}}),
             "failed_precondition: insufficient funds"},
            {"a control setting a field no executable has",
             control("/state/binaries/set", {{"name", "calbrys"}, {"fields", {{"nosuch", 1}}}}),
             "400: {\"error\":\"binaries: no field \\\"nosuch\\\"\"}"},
        };
        for (const auto &r : rows) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(r.run(), r.error);
            EXPECT_EQ(world(), before);
        }
    }

    const Json before = world();
    const Json fileBefore = kept();
    ASSERT_TRUE(fileBefore.is_object());
    daemon->post(QStringLiteral("/faults/disk"), {{"freeBytes", 200}});
    const std::string full =
        "resource_exhausted: cannot save the daemon's state: no space left on the disk; the change is not kept";
    // Streams that change the state on their way end with the refusal, having
    // said nothing of the change they could not keep.
    SingleDeletion nodeFiles;
    nodeFiles.set_binary(BINARY_TYPE_RIDOVUVI);
    nodeFiles.add_deletions(DELETION_TYPE_DATA);
    const struct {
        const char *what;
        std::function<std::string()> run;
        std::string outcome;
    } streams[] = {
        {"DeleteFiles, which stops the node first", [&] { return outcomeOf(orchestrator->deleteFiles({nodeFiles})); },
         "0 frames, then " + full},
        {"RestoreWalletBackupStream, whose last step adds the wallets",
         [&] { return outcomeOf(orchestrator->wallet.restoreWalletBackupStream(QStringLiteral("b1"), QString())); },
         "7 frames, then " + full},
    };
    for (const auto &r : streams) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.run(), r.outcome);
        EXPECT_EQ(world(), before);
    }
    const Json bmm = {{"sidechain", 7}};
    const Row rows[] = {
        {"DownloadBinary", rpc("orchestrator.v1.OrchestratorService/DownloadBinary", {{"name", "kalvo"}})},
        {"StopBinary", rpc("orchestrator.v1.OrchestratorService/StopBinary", {{"name", "ridovuvi"}})},
        {"RestartDaemon", rpc("orchestrator.v1.OrchestratorService/RestartDaemon", {{"name", "enforcer"}})},
        {"RestartL1", rpc("orchestrator.v1.OrchestratorService/RestartL1", Json::object())},
        {"SetBitcoinConfigNetwork",
         rpc("orchestrator.v1.BitcoinConfService/SetBitcoinConfigNetwork", {{"network", "regtest"}})},
        {"WriteBitcoinConfig",
         rpc("orchestrator.v1.BitcoinConfService/WriteBitcoinConfig", {{"configContent", "signet=1\n"}})},
        {"WriteEnforcerConfig",
         rpc("orchestrator.v1.EnforcerConfService/WriteEnforcerConfig", {{"configContent", "a=1\n"}})},
        {"SyncNodeRpcFromBitcoinConf",
         rpc("orchestrator.v1.EnforcerConfService/SyncNodeRpcFromBitcoinConf", Json::object())},
        {"WriteSidechainConfig", rpc("orchestrator.v1.SidechainConfService/WriteSidechainConfig",
                                     {{"sidechainName", "ridovuvi"}, {"configContent", "a=1\n"}})},
        {"SyncSidechainNetworkFromBitcoinConf",
         rpc("orchestrator.v1.SidechainConfService/SyncSidechainNetworkFromBitcoinConf",
             {{"sidechainName", "ridovuvi"}})},
        {"GenerateWallet", rpc("walletmanager.v1.WalletManagerService/GenerateWallet", {{"name", "r"}})},
        {"CreateElectrumWallet", rpc("walletmanager.v1.WalletManagerService/CreateElectrumWallet", {{"name", "r"}})},
        {"UpdateWalletMetadata",
         rpc("walletmanager.v1.WalletManagerService/UpdateWalletMetadata", {{"walletId", walletId}, {"name", "r"}})},
        {"BMM Start", rpc("bmm.v1.BMMService/Start", {{"sidechain", 7}, {"maxBidSats", "1000"}})},
        {"BMM Stop", rpc("bmm.v1.BMMService/Stop", bmm)},
        {"BMM CreateBid", rpc("bmm.v1.BMMService/CreateBid", {{"sidechain", 7}, {"bidSats", "100"}})},
        {"BMM ClearHistory", rpc("bmm.v1.BMMService/ClearHistory", bmm)},
        {"GetNewAddress", rpc("ridovuvi.v1.RidovuviService/GetNewAddress", Json::object())},
        {"GetNewEncryptionKey", rpc("ridovuvi.v1.RidovuviService/GetNewEncryptionKey", Json::object())},
        {"GetNewVerifyingKey", rpc("ridovuvi.v1.RidovuviService/GetNewVerifyingKey", Json::object())},
        {"Transfer", rpc("ridovuvi.v1.RidovuviService/Transfer",
                         {{"address", address}, {"amountSats", "1000"}, {"feeSats", "10"}})},
        {"Withdraw",
         rpc("ridovuvi.v1.RidovuviService/Withdraw", {{"address", "tb1qw508d6qejxtdg4y5r3zarvary0c5xw7kxpjzsx"},
                                                      {"amountSats", "1000"},
                                                      {"sideFeeSats", "10"},
                                                      {"mainFeeSats", "10"}})},
        {"CallRaw connect_peer",
         rpc("ridovuvi.v1.RidovuviService/CallRaw", {{"method", "connect_peer"}, {"paramsJson", "[\"192.0.2.1:1\"]"}})},
        {"CallRaw get_new_address", rpc("ridovuvi.v1.RidovuviService/CallRaw", {{"method", "get_new_address"}})},
        {"CallRaw get_new_encryption_key",
         rpc("ridovuvi.v1.RidovuviService/CallRaw", {{"method", "get_new_encryption_key"}})},
        {"CallRaw get_new_verifying_key",
         rpc("ridovuvi.v1.RidovuviService/CallRaw", {{"method", "get_new_verifying_key"}})},
        {"CallRaw stop", rpc("ridovuvi.v1.RidovuviService/CallRaw", {{"method", "stop"}})},
        {"ReserveVelmora", rpc("ridovuvi.v1.RidovuviService/ReserveVelmora", {{"name", "Zinc"}})},
        {"RegisterVelmora",
         rpc("ridovuvi.v1.RidovuviService/RegisterVelmora", {{"plaintextName", "Tin"}, {"initialSupply", "5"}})},
        {"TransferVelmora", rpc("ridovuvi.v1.RidovuviService/TransferVelmora",
                                {{"assetId", gold}, {"dest", address}, {"amount", "5"}, {"feeSats", "10"}})},
        {"AmmSwap", rpc("ridovuvi.v1.RidovuviService/AmmSwap",
                        {{"assetSpend", gold}, {"assetReceive", silver}, {"amountSpend", "10"}})},
        {"DutchAuctionCreate", rpc("ridovuvi.v1.RidovuviService/DutchAuctionCreate", {{"baseAsset", gold},
                                                                                      {"quoteAsset", silver},
                                                                                      {"baseAmount", "1"},
                                                                                      {"initialPrice", "10"},
                                                                                      {"finalPrice", "1"},
                                                                                      {"startBlock", "0"},
                                                                                      {"duration", "10"}})},
        {"DutchAuctionBid",
         rpc("ridovuvi.v1.RidovuviService/DutchAuctionBid", {{"dutchAuctionId", auction}, {"bidSize", "1000000"}})},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.run(), full);
        EXPECT_EQ(world(), before);
    }
    const std::string refused =
        "507: {\"error\":\"cannot save the daemon's state: no space left on the disk; the change is not "
        "kept\",\"code\":\"resource_exhausted\"}";
    const Row controls[] = {
        {"binaries start", control("/state/binaries/start", {{"name", "kalvo"}})},
        {"binaries stop", control("/state/binaries/stop", {{"name", "enforcer"}})},
        {"binaries set", control("/state/binaries/set", {{"name", "bitcoind"}, {"fields", {{"error", "x"}}}})},
        {"sync mine", control("/state/sync/mine", {{"count", 3}})},
        {"sync pin", control("/state/sync/pin", {{"chain", "bitcoind"}, {"fields", {{"blocks", 5}}}})},
        {"sync unpin", control("/state/sync/unpin", Json::object())},
        {"sync wallet-status", control("/state/sync/wallet-status", {{"text", "x"}})},
        {"downloads start", control("/state/downloads/start", {{"name", "kalvo"}})},
        {"configs node-rpc-differs", control("/state/configs/node-rpc-differs", {{"on", true}})},
        {"configs bitcoin", control("/state/configs/bitcoin", {{"fields", {{"network", "x"}}}})},
        {"configs networks", control("/state/configs/networks", {{"ids", {"signet"}}})},
        {"configs network", control("/state/configs/network", {{"id", "regtest"}})},
        {"configs yssel-option", control("/state/configs/yssel-option", {{"id", "y2"}})},
        {"configs bitcoin-conf", control("/state/configs/bitcoin-conf", {{"text", "a=1\n"}})},
        {"configs enforcer", control("/state/configs/enforcer", {{"text", "a=1\n"}})},
        {"configs sidechain", control("/state/configs/sidechain", {{"name", "ridovuvi"}, {"text", "a=1\n"}})},
        {"wallets create", control("/state/wallets/create", {{"name", "r"}})},
        {"wallets withhold", control("/state/wallets/withhold", {{"on", true}})},
        {"wallets encrypt", control("/state/wallets/encrypt", {{"password", "p"}})},
        {"wallets lock", control("/state/wallets/lock", Json::object())},
        {"wallets balance", control("/state/wallets/balance", {{"confirmed", 99}})},
        {"wallets clear", control("/state/wallets/clear", Json::object())},
        {"wallets node-mode", control("/state/wallets/node-mode", {{"mode", 2}})},
        {"node deposit", control("/state/node/deposit", {{"sats", 5}})},
        {"node fund", control("/state/node/fund", {{"sats", 5}})},
        {"node peers", control("/state/node/peers", {{"peers", Json::array()}})},
        {"explorer treasury", control("/state/explorer/treasury", {{"treasury", {{"slot", 4}}}})},
        {"explorer bundle", control("/state/explorer/bundle", {{"heightCreated", 3}})},
        {"explorer block", control("/state/explorer/block", {{"height", 1}, {"fields", {{"a", 1}}}})},
        {"explorer fill", control("/state/explorer/fill", {{"count", 1}})},
        {"velmora grant", control("/state/velmora/grant", {{"name", "Lead"}, {"amount", 5}})},
        {"velmora register", control("/state/velmora/register", {{"prefix", "R"}, {"count", 2}})},
        {"amm pool",
         control("/state/amm/pool", {{"asset0", "aa"}, {"asset1", "bb"}, {"reserve0", 5}, {"reserve1", 5}})},
        {"auctions add",
         control("/state/auctions/add", {{"initialPrice", 10}, {"finalPrice", 1}, {"startBlock", 0}, {"duration", 5}})},
        {"auctions fill", control("/state/auctions/fill", {{"count", 2}})},
        {"bmm other-bid", control("/state/bmm/other-bid", {{"sats", 5}})},
        {"bmm fail-last", control("/state/bmm/fail-last", {{"error", "x"}})},
        {"bmm replace-last", control("/state/bmm/replace-last", Json::object())},
        {"bmm fee-rate", control("/state/bmm/fee-rate", {{"rate", 3}})},
        {"bmm worth", control("/state/bmm/worth", {{"sats", 5}})},
        {"bmm end-round", control("/state/bmm/end-round", {{"result", "won"}})},
    };
    for (const Row &r : controls) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.run(), refused);
        EXPECT_EQ(world(), before);
    }

    // Space again, and a restart: the file holds none of it either.
    daemon->post(QStringLiteral("/faults/disk"));
    start({QStringLiteral("--binary=ridovuvi")});
    EXPECT_EQ(kept(), fileBefore);
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 1);
}

// Another local user can reach the port: what they send without the token is
// refused from the request's head, never read or kept, so a flood of large
// bodies leaves the daemon's memory where it was; the owner's own requests
// have a size limit that says so, and the call log keeps a bounded tail.
TEST_F(StandinSafetyTest, RequestsWithoutTheTokenAreRefusedUnreadAndMemoryAndTheCallLogStayBounded) {
    start();
    const QByteArray token = fileBytes(daemon->cookiePath());
    const qint64 tenMegabytes = 10 << 20;
    // A GenerateWallet whose name is the whole body: what a reader would keep.
    QByteArray generate(1, char(0x0a));
    for (quint64 n = quint64(tenMegabytes - 5); n; n >>= 7) generate += char((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));

    const struct {
        const char *what;
        QByteArray path;
        QByteArray auth;
        qint64 bytes;
        QByteArray status;
        QByteArray message;
    } refusals[] = {
        {"no token, a Connect call",
         "/walletmanager.v1.WalletManagerService/GenerateWallet",
         {},
         tenMegabytes,
         "HTTP/1.1 401",
         R"({"code":"unauthenticated","message":"token invalid"})"},
        {"a wrong token, the enforcer's JSON", "/zelq.mainchain.v1.ValidatorService/GetChainTip", "0123", tenMegabytes,
         "HTTP/1.1 401", R"({"code":"unauthenticated","message":"token invalid"})"},
        {"the token, a body over the limit", "/walletmanager.v1.WalletManagerService/GenerateWallet", token,
         tenMegabytes, "HTTP/1.1 413",
         R"j({"code":"resource_exhausted","message":"the request body is larger than the daemon takes (4194304 bytes)"})j"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.what);
        daemon->control("DELETE", QStringLiteral("/calls"));
        const QByteArray answer = postRaw(daemon->port(), r.path, r.auth, r.bytes, generate);
        EXPECT_TRUE(answer.startsWith(r.status)) << answer.left(300).toStdString();
        EXPECT_TRUE(answer.endsWith("\r\n\r\n" + r.message)) << answer.left(300).toStdString();
        const std::vector<Json> calls = daemon->calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0]["payload"].is_null()) << "no body is kept";
    }
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 0);

    // Twenty large bodies without the token: the daemon holds none of them
    // (its resident memory grew by 12 to 21 MB over them when measured; it
    // grew by over 250 MB when it read and logged them).
    const qint64 before = residentBytes(daemon->pid());
    for (int i = 0; i < 20; ++i) postRaw(daemon->port(), refusals[0].path, {}, tenMegabytes, generate);
    const qint64 after = residentBytes(daemon->pid());
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 48 << 20) << before << " -> " << after;
    RecordProperty("residentBytesBeforeFlood", std::to_string(before));
    RecordProperty("residentBytesAfterFlood", std::to_string(after));

    // Many small ones, on one connection: the log keeps the newest 10000.
    // (The owner's, with the token: a stranger's connection is cut after a
    // few refusals.)
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(daemon->port()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    const int sent = 10100;
    QByteArray requests;
    for (int i = 0; i < sent; ++i)
        requests += "POST /walletmanager.v1.WalletManagerService/ListWallets HTTP/1.1\r\nHost: x\r\n"
                    "Content-Type: application/proto\r\nAuthorization: Bearer " +
                    token + "\r\nContent-Length: 0\r\n\r\n";
    socket.write(requests);
    QByteArray answers;
    ASSERT_TRUE(pollUntil(
        [&] {
            socket.waitForReadyRead(10);
            answers += socket.readAll();
            return answers.count("HTTP/1.1 200") == sent;
        },
        60000));
    EXPECT_EQ(daemon->calls().size(), 10000u);
}

// A Start that follows a Stop runs the executable, whatever the gap between
// them: the stop still under way when the start comes never ends it
// afterwards. The daemon's step clock is held and moved on by hand, so each
// gap is what the row says, on any machine.
TEST_F(StandinSafetyTest, AStartAfterAStopStartsAtAnyGap) {
    start();
    const auto clock = [&](const Json &body) { daemon->post(QStringLiteral("/state/binaries/clock"), body); };
    for (const int gapMs : {0, 50, 100, 300}) {
        SCOPED_TRACE("gap " + std::to_string(gapMs) + " ms");
        clock({{"hold", true}});
        // Each gap from a running node.
        awaitTask(orchestrator->startWithL1(QStringLiteral("ridovuvi"), true));
        clock({{"advanceMs", 5000}});
        ASSERT_TRUE(connected("ridovuvi"));
        awaitTask(orchestrator->stopBinary(QStringLiteral("ridovuvi"), true));
        clock({{"advanceMs", gapMs}});
        awaitTask(orchestrator->startWithL1(QStringLiteral("ridovuvi"), true));
        // Long past every step of both.
        clock({{"advanceMs", 5000}});
        clock({{"hold", false}});
        EXPECT_EQ(running().join(QLatin1Char(' ')).toStdString(), "bitcoind enforcer ridovuvi");
        EXPECT_TRUE(connected("ridovuvi"));
        // Started again, not left stopping: it is connected after the start's own step.
        EXPECT_FALSE(daemon->get(QStringLiteral("/state"))["binaries"]["ridovuvi"]["stopping"].get<bool>());
    }

    // A Start the daemon refuses (its disk is full) changes nothing: the Stop
    // answered before it still ends in a stopped node.
    clock({{"hold", true}});
    awaitTask(orchestrator->stopBinary(QStringLiteral("ridovuvi"), true));
    clock({{"advanceMs", 50}});
    daemon->post(QStringLiteral("/faults/disk"), {{"freeBytes", 300}});
    EXPECT_EQ(callOutcome(orchestrator->startWithL1(QStringLiteral("ridovuvi"), true)),
              "resource_exhausted: cannot save the daemon's state: no space left on the disk; the change is not kept");
    daemon->post(QStringLiteral("/faults/disk"));
    clock({{"advanceMs", 5000}});
    clock({{"hold", false}});
    EXPECT_EQ(running().join(QLatin1Char(' ')).toStdString(), "bitcoind enforcer");
    EXPECT_FALSE(daemon->get(QStringLiteral("/state"))["binaries"]["ridovuvi"]["stopping"].get<bool>());
}

// A request of another local user announcing a body of 100 GB, without the
// token: refused from its head, it may push only a little more at the daemon
// before the connection ends, on either port and whatever way it sends the body.
// What it got written is the daemon's discard allowance plus what the two
// kernels buffer; a daemon that drains a refused body reads on without end.
TEST_F(StandinSafetyTest, ARefusedRequestIsCutOffAfterALittleWhateverItAnnounces) {
    start();
    const qint64 cap = qint64(512) << 20;
    const qint64 allowed = qint64(24) << 20;
    const struct {
        const char *what;
        bool control;
        QByteArray head;
        QByteArray status;
    } cases[] = {
        {"RPC port, a Connect call with a length", false,
         "POST /walletmanager.v1.WalletManagerService/GenerateWallet HTTP/1.1\r\nHost: x\r\n"
         "Content-Type: application/proto\r\nContent-Length: 107374182400\r\n\r\n",
         "HTTP/1.1 401"},
        {"RPC port, chunked, a wrong token", false,
         "POST /zelq.mainchain.v1.ValidatorService/GetChainTip HTTP/1.1\r\nHost: x\r\n"
         "Authorization: Bearer 0123\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 401"},
        {"control port, with a length", true,
         "POST /state/wallets/create HTTP/1.1\r\nHost: x\r\nContent-Length: 107374182400\r\n\r\n", "HTTP/1.1 401"},
        {"control port, chunked", true, "POST /token/rotate HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
         "HTTP/1.1 401"},
    };
    struct Outcome {
        QByteArray answer;
        qint64 accepted = 0;
        int error = 0;
    };
    // One connection: the head, the answer to it, then the body as fast as the
    // daemon takes it until it hangs up. (A daemon that stops reading and never
    // hangs up fails after the send timeout, which only keeps the test finite.)
    const auto send = [cap](int port, QByteArray head, Outcome *out) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) != head.size()) {
            out->error = errno;
            if (fd >= 0) ::close(fd);
            return;
        }
        // The refusal comes from the head alone, before any body.
        while (!out->answer.contains("\r\n\r\n")) {
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            out->answer.append(buffer, n);
        }
        const timeval stuck{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stuck, sizeof stuck);
        QByteArray chunk(1 << 20, 'x');
        // Well-formed chunks, so that no parser error ends it early.
        if (head.contains("chunked")) chunk = "100000\r\n" + chunk + "\r\n";
        while (out->accepted < cap) {
            const ssize_t n = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (n <= 0) {
                out->error = errno;
                break;
            }
            out->accepted += n;
        }
        ::close(fd);
    };
    // All at once, as a flood comes.
    std::vector<Outcome> outcomes(std::size(cases));
    std::vector<std::thread> senders;
    for (size_t i = 0; i < std::size(cases); ++i)
        senders.emplace_back(send, cases[i].control ? daemon->controlPort() : daemon->port(), cases[i].head,
                             &outcomes[i]);
    for (auto &t : senders) t.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Outcome &o = outcomes[i];
        EXPECT_TRUE(o.answer.startsWith(cases[i].status)) << o.answer.toStdString();
        EXPECT_LT(o.accepted, allowed) << "the daemon took " << o.accepted << " bytes of a refused body";
        EXPECT_TRUE(o.error == EPIPE || o.error == ECONNRESET) << "the daemon hung up: " << std::strerror(o.error);
    }
    // The owner is served as before.
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 0);
    EXPECT_TRUE(daemon->get(QStringLiteral("/state"))["wallets"]["wallets"].empty());
}

// Requests without the token sent back to back, thousands in one write, as
// a flood comes: the connection answers a few and is closed, on either port;
// the daemon parses no more of what it sent (each refusal is a line of the
// call log), however much that was.
TEST_F(StandinSafetyTest, AConnectionOfRefusedRequestsIsClosedAfterAFew) {
    start();
    const int most = 16;
    // HTTP/2: the preface, empty settings, then a request per stream (a
    // HEADERS frame that ends it), its fields in HPACK's plain forms.
    const QByteArray path = "/walletmanager.v1.WalletManagerService/ListWallets";
    const QByteArray fields = QByteArray("\x83\x86\x04", 3) + char(path.size()) + path + "\x01\x01x";
    QByteArray http2 = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n" + http2Frame(0x4, 0, 0, {});
    for (quint32 stream = 1; stream < 10000; stream += 2) http2 += http2Frame(0x1, 0x5, stream, fields);
    QByteArray http11;
    for (int i = 0; i < 5000; ++i)
        http11 += "POST /walletmanager.v1.WalletManagerService/ListWallets HTTP/1.1\r\nHost: x\r\n"
                  "Content-Type: application/proto\r\nContent-Length: 0\r\n\r\n";
    QByteArray control;
    for (int i = 0; i < 5000; ++i) control += "GET /state HTTP/1.1\r\nHost: x\r\n\r\n";
    // The answers' count: HTTP/1.1 heads, or HTTP/2 HEADERS frames.
    const auto answersIn = [](const QByteArray &bytes, bool framed) -> qsizetype {
        if (!framed) return bytes.count("HTTP/1.1 401");
        qsizetype n = 0;
        for (qsizetype at = 0; at + 9 <= bytes.size();) {
            const auto byte = [&](qsizetype i) { return quint32(quint8(bytes[at + i])); };
            if (byte(3) == 0x1) ++n;
            at += 9 + ((byte(0) << 16) | (byte(1) << 8) | byte(2));
        }
        return n;
    };
    const struct {
        const char *what;
        bool control;
        bool http2;
        QByteArray requests;
    } cases[] = {
        {"RPC port, HTTP/1.1", false, false, http11},
        {"RPC port, HTTP/2", false, true, http2},
        {"control port", true, false, control},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        daemon->control("DELETE", QStringLiteral("/calls"));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(c.control ? daemon->controlPort() : daemon->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        // A daemon that never closes fails after this, which only keeps the test finite.
        const timeval stuck{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &stuck, sizeof stuck);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stuck, sizeof stuck);
        ::send(fd, c.requests.constData(), size_t(c.requests.size()), MSG_NOSIGNAL);
        // Until the daemon closes the connection.
        QByteArray answers;
        for (;;) {
            char buffer[65536];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                EXPECT_TRUE(n == 0 || errno == ECONNRESET) << "closed by the daemon: " << std::strerror(errno);
                break;
            }
            answers.append(buffer, n);
        }
        ::close(fd);
        const qsizetype answered = answersIn(answers, c.http2);
        EXPECT_GE(answered, 1);
        EXPECT_LE(answered, most);
        if (!c.control) {
            EXPECT_LE(daemon->calls().size(), size_t(most)) << "refusals parsed";
        }
    }
    // The owner is served as before.
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 0);
}

// A long flood of log lines, the daemon's own and an executable's: each file
// moves to <file>.1 before it would pass its limit, as the program's own log
// does, so the two hold at most twice the limit; the newest line is in the file.
TEST_F(StandinSafetyTest, TheDaemonsAndEachExecutablesLogsStayUnderTheirLimitOverAFlood) {
    const qint64 limit = 4096;
    ScopedEnv env;
    env.set("CRAVELD_STANDIN_LOG_MAX_BYTES", QString::number(limit));
    start({QStringLiteral("--binary=ridovuvi")});
    const QString executableLog =
        instance.base() + QStringLiteral("/home/.local/share/plain_ridovuvi/logs/v0.0.0/ridovuvi.log");
    ASSERT_TRUE(pollUntil([&] { return QFileInfo::exists(executableLog); }));

    const QString filler(90, QLatin1Char('x'));
    for (int round = 0; round < 20; ++round) {
        Json lines = Json::array();
        for (int i = 0; i < 10; ++i)
            lines.push_back(QStringLiteral("line %1 %2").arg(round * 10 + i).arg(filler).toStdString());
        daemon->post(QStringLiteral("/state/logs/write"), {{"name", "ridovuvi"}, {"lines", lines}});
        // Each refused control request is a line of the daemon's own log.
        int status = 0;
        for (int i = 0; i < 5; ++i)
            daemon->request("POST", QStringLiteral("/state/binaries/start"),
                            QStringLiteral(R"({"name": "nosuch%1"})").arg(round * 5 + i).toUtf8(), &status);
        ASSERT_EQ(status, 400);
    }
    const struct {
        QString file;
        QByteArray newest;
    } logs[] = {
        {daemonLog(), "nosuch99"},
        {executableLog, "line 199 "},
    };
    for (const auto &l : logs) {
        SCOPED_TRACE(l.file.toStdString());
        EXPECT_LE(QFileInfo(l.file).size(), limit);
        EXPECT_LE(QFileInfo(l.file + QStringLiteral(".1")).size(), limit);
        EXPECT_GT(QFileInfo(l.file + QStringLiteral(".1")).size(), limit / 2) << "the flood reached the limit";
        EXPECT_TRUE(fileBytes(l.file).contains(l.newest));
        for (const QString &f : {l.file, l.file + QStringLiteral(".1")})
            EXPECT_EQ(QFileInfo(f).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

TEST_F(StandinSafetyTest, AClosedStderrAndStdoutNeverTakeTheDaemonDown) {
    QProcess process;
    process.start(sourcePath(QStringLiteral("tests/standin/craveld")),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dorvane-dir"), dorvaneDir(),
                   QStringLiteral("--block-interval-ms"), QStringLiteral("0"), QStringLiteral("--exit-with-stdin")});
    ASSERT_TRUE(process.waitForStarted());
    // The start-up's log lines come before the ready line.
    int port = 0, controlPort = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
            process.waitForReadyRead(10);
            while (process.canReadLine())
                if (StandinDaemon::parseReadyLine(QString::fromUtf8(process.readLine()), &port, &controlPort))
                    return true;
            return false;
        },
        15000));
    process.closeReadChannel(QProcess::StandardError);
    process.closeReadChannel(QProcess::StandardOutput);
    auto attached = StandinDaemon::attach(dorvaneDir(), port, controlPort);

    // Each of these writes a log line to the closed stdout or stderr.
    int status = 0;
    attached->request("POST", QStringLiteral("/state/binaries/start"), R"({"name": "nosuch"})", &status);
    EXPECT_EQ(status, 400);
    attached->post(QStringLiteral("/faults/disk"), {{"freeBytes", 0}});
    attached->request("POST", QStringLiteral("/state/wallets/create"), "{}", &status);
    EXPECT_EQ(status, 507);
    attached->post(QStringLiteral("/faults/disk"));
    attached->post(QStringLiteral("/state/wallets/create"));

    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_EQ(attached->get(QStringLiteral("/status"))["port"], port);
    // What the closed output lost is in the daemon's own log file.
    EXPECT_TRUE(fileBytes(daemonLog()).contains("ERROR cannot save the state"));
    process.terminate();
    process.waitForFinished(5000);
}

TEST_F(StandinSafetyTest, TheControlEndpointServesOnlyTheHolderOfTheControlToken) {
    start();
    EXPECT_EQ(QFileInfo(daemon->controlCookiePath()).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions())
        << "owner-only";
    const QByteArray token = daemon->token().toUtf8();
    const struct {
        const char *method;
        const char *path;
        QByteArray body;
    } requests[] = {
        {"GET", "/token", {}},
        {"GET", "/status", {}},
        {"GET", "/calls", {}},
        {"GET", "/state", {}},
        {"POST", "/token/rotate", "{}"},
        {"POST", "/state/wallets/create", "{}"},
        {"POST", "/faults", R"({"method": "*", "error": {"code": "unavailable"}})"},
        {"GET", "/nosuch", {}},
    };
    for (const auto &r : requests) {
        SCOPED_TRACE(std::string(r.method) + " " + r.path);
        int status = 0;
        const QByteArray answer = daemon->request(r.method, QString::fromLatin1(r.path), r.body, &status, false);
        EXPECT_EQ(status, 401);
        EXPECT_EQ(answer, R"({"error":"the control token is missing or wrong"})");
        EXPECT_FALSE(answer.contains(token));
    }
    // A wrong token is no better than none: a raw request with the cookie's token.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(daemon->controlPort()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("GET /token HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer " + token + "\r\n\r\n");
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) raw += socket.readAll();
    raw += socket.readAll();
    EXPECT_TRUE(raw.startsWith("HTTP/1.1 401")) << raw.toStdString();

    // Nothing of the refused requests took effect.
    EXPECT_EQ(daemon->serverToken().toUtf8(), token);
    EXPECT_TRUE(daemon->get(QStringLiteral("/state"))["wallets"]["wallets"].empty());
    EXPECT_TRUE(daemon->get(QStringLiteral("/faults"))["faults"].empty());
    EXPECT_EQ(awaitTask(orchestrator->wallet.listWallets()).wallets_size(), 0);
}

TEST_F(StandinSafetyTest, TempFilesOfDeadWritersGoAtStartAndThoseOfALiveOneStay) {
    QDir().mkpath(baseDir());
    QDir().mkpath(dorvaneDir());
    const qint64 dead = deadPid();
    const qint64 live = QCoreApplication::applicationPid();
    const QString deadState = QStringLiteral("%1/state.json.%2.tmp").arg(baseDir()).arg(dead);
    const QString deadCookie = QStringLiteral("%1/.auth.cookie.%2.tmp").arg(dorvaneDir()).arg(dead);
    const QString liveState = QStringLiteral("%1/state.json.%2.tmp").arg(baseDir()).arg(live);
    // The Dorvane folder is the sibling daemon's too: its files are not ours to remove.
    const QString siblings = QStringLiteral("%1/wallet.json.%2.tmp").arg(dorvaneDir()).arg(dead);
    for (const QString &p : {deadState, deadCookie, liveState, siblings}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"format\": \"craveld-standin-state\", \"wallets\": [\"abandon ability able\"]");
    }
    start();
    EXPECT_FALSE(QFileInfo::exists(deadState));
    EXPECT_FALSE(QFileInfo::exists(deadCookie));
    EXPECT_TRUE(QFileInfo::exists(liveState)) << "a running writer's file is its own";
    EXPECT_TRUE(QFileInfo::exists(siblings));
    EXPECT_TRUE(daemon->output().contains(
        QStringLiteral("removed %1, left by a daemon that stopped while writing").arg(deadState)))
        << daemon->output().toStdString();
}

// kill -9 while control writes go on: the state file always parses, no temp
// file outlives the next start, and once the store is sealed no file in the
// daemon's folders holds a phrase in the clear. STANDIN_KILL_ROUNDS=200 runs
// the long form by hand.
TEST_F(StandinSafetyTest, KilledDuringSavesTheStateAlwaysParsesAndNoClearPhraseOutlivesTheSealing) {
    const int rounds =
        qEnvironmentVariableIsSet("STANDIN_KILL_ROUNDS") ? qEnvironmentVariableIntValue("STANDIN_KILL_ROUNDS") : 5;
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    QStringList phrases;
    bool sealed = false;
    int writes = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        start();
        EXPECT_EQ(tempFilesIn(baseDir()), QStringList());
        EXPECT_EQ(tempFilesIn(dorvaneDir()), QStringList());
        if (round > 0) {
            ASSERT_TRUE(savedState().is_object()) << fileBytes(stateFile()).left(300).toStdString();
            EXPECT_FALSE(daemon->output().contains(QStringLiteral("starting fresh"))) << daemon->output().toStdString();
        }
        if (!sealed && round >= rounds / 2) {
            const auto listed = awaitTask(orchestrator->wallet.listWallets());
            for (const auto &w : listed.wallets()) phrases << QString::fromStdString(w.master_mnemonic());
            daemon->post(QStringLiteral("/state/wallets/encrypt"), {{"password", "pass phrase"}});
            sealed = true;
        }
        // The kill falls after a few answered writes, at any moment of the next ones.
        const pid_t pid = pid_t(daemon->pid());
        const int answeredFirst = std::uniform_int_distribution<int>(1, 4)(random);
        const auto after = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random));
        std::atomic<int> answered{0};
        std::thread killer([pid, after, answeredFirst, &answered] {
            while (answered.load() < answeredFirst) std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(after);
            ::kill(pid, SIGKILL);
        });
        try {
            for (int i = 0;; ++i) {
                daemon->post(QStringLiteral("/state/wallets/create"), {{"name", "w"}});
                daemon->post(QStringLiteral("/state/wallets/balance"), {{"confirmed", i}});
                ++answered;
                ++writes;
            }
        } catch (const std::runtime_error &) {
            // The daemon died under the request.
        }
        answered = 1 << 30;
        killer.join();
        daemon->stop();
    }
    start();
    ASSERT_TRUE(savedState().is_object());
    EXPECT_GE(writes, rounds) << "the kills fell among writes";
    ASSERT_TRUE(sealed);
    ASSERT_FALSE(phrases.isEmpty());
    for (const auto &[path, bytes] : filesBelow(instance.base())) {
        for (const QString &phrase : phrases) {
            EXPECT_FALSE(bytes.contains(phrase.section(QLatin1Char(' '), 0, 1).toUtf8()))
                << path.toStdString() << " holds a phrase in the clear";
        }
    }
}

TEST_F(StandinSafetyTest, AResetStopsWhatRunsOnTheFilesFirstThenDeletes) {
    const auto deletion = [](BinaryType binary) {
        SingleDeletion d;
        d.set_binary(binary);
        d.add_deletions(DELETION_TYPE_DATA);
        d.add_deletions(DELETION_TYPE_LOGS);
        return d;
    };
    const struct {
        const char *what;
        BinaryType binary;
        QStringList runningAfter;
    } cases[] = {
        {"the node alone", BINARY_TYPE_RIDOVUVI, {QStringLiteral("bitcoind"), QStringLiteral("enforcer")}},
        {"Bitcoin Core, with what runs on it", BINARY_TYPE_BITCOIND, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start({QStringLiteral("--binary=ridovuvi")});
        ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi") && connected("bitcoind") && connected("enforcer"); }));

        std::vector<DeleteFilesResponse> frames;
        QStringList runningAtFirstFrame;
        bool ended = false;
        auto sub = orchestrator->deleteFiles({deletion(c.binary)})
                       .listen(
                           [&](const DeleteFilesResponse &r) {
                               if (frames.empty()) runningAtFirstFrame = running();
                               frames.push_back(r);
                           },
                           [&](std::exception_ptr) { ended = true; }, [&] { ended = true; });
        ASSERT_TRUE(pollUntil([&] { return ended; }, 10000));
        ASSERT_EQ(frames.size(), 2u);
        for (const auto &f : frames) EXPECT_EQ(f.error(), "") << f.path();
        EXPECT_EQ(runningAtFirstFrame, c.runningAfter) << "stopped before the first report";
        EXPECT_EQ(running(), c.runningAfter);
    }

    // A stop the daemon refuses leaves that one running, and its files alone.
    start({QStringLiteral("--binary=ridovuvi")});
    ASSERT_TRUE(pollUntil([&] { return connected("ridovuvi"); }));
    daemon->post(QStringLiteral("/state/binaries/stop-fails"), {{"name", "ridovuvi"}, {"message", "busy"}});
    std::vector<DeleteFilesResponse> frames;
    bool ended = false;
    auto sub = orchestrator->deleteFiles({deletion(BINARY_TYPE_RIDOVUVI)})
                   .listen([&](const DeleteFilesResponse &r) { frames.push_back(r); },
                           [&](std::exception_ptr) { ended = true; }, [&] { ended = true; });
    ASSERT_TRUE(pollUntil([&] { return ended; }, 10000));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].error(), "ridovuvi is running");
}

// A saved state the daemon cannot read holds the person's wallets: it is never
// replaced unasked. The daemon refuses to start with one line that says why and
// what to do (on stderr, which the program shows, and in its own log file),
// leaving the file as it was; told to start fresh, it keeps the file under a
// name no earlier kept copy has.
TEST_F(StandinSafetyTest, AnUnusableStateIsNeverReplacedUnasked) {
    QDir().mkpath(baseDir());
    const QByteArray damaged = "{\"format\": \"craveld-st";
    const auto damage = [&] {
        QFile f(stateFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    };
    damage();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        StandinDaemon refused(dorvaneDir());
        EXPECT_THROW(refused.start(), std::runtime_error);
        // The reason in brackets: where the fault is and what kind.
        const QString reason =
            QStringLiteral("craveld: error: saved state %1 is unusable (not JSON: ").arg(stateFile());
        // What a person can do from the window that shows this line: no flag to give.
        const QString rest = QStringLiteral(
            "): not started, so that nothing replaces it; to start with a new state, move the file aside (rename it "
            "to state.json.unreadable): the next start of the daemon then begins fresh, and the file is kept as it "
            "is until then");
        const QString output = refused.output();
        EXPECT_TRUE(output.contains(reason) && output.indexOf(rest) > output.indexOf(reason)) << output.toStdString();
        EXPECT_EQ(fileBytes(stateFile()), damaged);
        EXPECT_FALSE(QFileInfo::exists(dorvaneDir() + QStringLiteral("/.auth.cookie")))
            << "a refused start writes no cookie";
    }
    const QByteArray log = fileBytes(daemonLog());
    EXPECT_EQ(log.count("ERROR saved state "), 2) << log.toStdString();
    EXPECT_EQ(QFileInfo(daemonLog()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Told twice to start fresh over a damaged file: each is kept, neither over the other.
    for (const char *kept : {"state.json.unreadable", "state.json.unreadable.1"}) {
        SCOPED_TRACE(kept);
        damage();
        start({QStringLiteral("--fresh-state")});
        EXPECT_EQ(fileBytes(baseDir() + QLatin1Char('/') + QLatin1String(kept)), damaged);
        EXPECT_TRUE(
            daemon->output().contains(QStringLiteral("starting fresh as told (--fresh-state); the file kept as %1/%2")
                                          .arg(baseDir(), QLatin1String(kept))))
            << daemon->output().toStdString();
        daemon->stop();
        QFile::remove(stateFile());
    }
}

// The refusal of a damaged state says where the fault is and what kind it is,
// never what the file holds there: it holds seed phrases, and the refusal
// reaches the daemon's log, the program's log and its window.
TEST_F(StandinSafetyTest, ADamagedStateIsToldByPlaceAndKindNeverByWhatItHolds) {
    start();
    awaitTask(orchestrator->wallet.generateWallet(QStringLiteral("w"), 0, QString()));
    const auto listed = awaitTask(orchestrator->wallet.listWallets());
    ASSERT_EQ(listed.wallets_size(), 1);
    const QByteArray phrase = QByteArray::fromStdString(listed.wallets(0).master_mnemonic());
    daemon->stop();
    const QByteArray saved = fileBytes(stateFile());
    const qsizetype at = saved.indexOf(phrase);
    ASSERT_GT(at, 0) << "an unsealed store keeps its phrases in the file";
    // Two letters into the phrase's seventh word.
    qsizetype inside = at;
    for (int spaces = 0; spaces < 6; ++spaces) inside = saved.indexOf(' ', inside) + 1;
    inside += 2;
    const auto column = [](qsizetype offset) { return QStringLiteral("at line 1, column %1").arg(offset + 1); };

    const struct {
        const char *what;
        QByteArray file;
        QString told;
    } cases[] = {
        {"a letter for the quote that opens the phrase", QByteArray(saved).replace(at - 1, 1, "X"),
         QStringLiteral("not JSON: an unexpected character ") + column(at - 1)},
        {"a quote inside the phrase", QByteArray(saved).insert(inside, '"'),
         QStringLiteral("not JSON: an unexpected character ") + column(inside + 1)},
        {"a control character inside the phrase", QByteArray(saved).insert(inside, '\x01'),
         QStringLiteral("not JSON: a control character inside a text ") + column(inside)},
        {"cut off inside the phrase", saved.left(inside),
         QStringLiteral("not JSON: the text ends early ") + column(inside)},
        {"the phrase where a name belongs",
         QByteArray(saved).replace(R"("activeWalletId":")", R"("activeWalletId":[")" + phrase + R"("],"x":")"),
         QStringLiteral("wallets: not a text")},
    };
    // What follows the reason: the daemon's own words, the same for every fault.
    const QString advice = QStringLiteral(
        "not started, so that nothing replaces it; to start with a new state, move the file aside (rename it to "
        "state.json.unreadable): the next start of the daemon then begins fresh, and the file is kept as it is until "
        "then");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(stateFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.file);
        }
        QFile::remove(daemonLog());
        StandinDaemon refused(dorvaneDir());
        EXPECT_THROW(refused.start(), std::runtime_error);
        const QString output = refused.output();
        // The reason is the place and kind alone.
        const QString refusal = QStringLiteral("saved state %1 is unusable (%2): ").arg(stateFile(), c.told) + advice;
        EXPECT_TRUE(output.contains(refusal)) << output.toStdString();
        // No piece of the phrase anywhere else: not two letters on either side
        // of any of its spaces (the advice's own words may hold such a piece by chance).
        for (QByteArray said : {output.toUtf8(), fileBytes(daemonLog())}) {
            EXPECT_TRUE(said.contains(refusal.toUtf8())) << said.toStdString();
            said.replace(refusal.toUtf8(), "");
            for (qsizetype space = phrase.indexOf(' '); space > 0; space = phrase.indexOf(' ', space + 1))
                EXPECT_FALSE(said.contains(phrase.mid(space - 2, 5))) << said.toStdString();
        }
        EXPECT_EQ(fileBytes(stateFile()), c.file) << "kept as it was";
    }
}

// The owner's own body over the limit is refused once, in the caller's
// protocol, with the same words whether its size is in the head or only
// found while reading it (chunked), on the RPC port and the control's.
TEST_F(StandinSafetyTest, ABodyTooLargeIsRefusedWithTheSameWordsOnEveryPath) {
    start();
    const QByteArray token = "Bearer " + fileBytes(daemon->cookiePath());
    const QByteArray words = "the request body is larger than the daemon takes (4194304 bytes)";
    const QByteArray rpcAnswer = R"({"code":"resource_exhausted","message":")" + words + "\"}";
    const QByteArray controlAnswer = R"({"error":")" + words + "\"}";
    const qint64 size = 5 << 20;
    const struct {
        const char *what;
        bool control;
        QByteArray head;
        bool chunked;
        QByteArray answer;
    } cases[] = {
        {"a Connect call with a length", false,
         "POST /walletmanager.v1.WalletManagerService/GenerateWallet HTTP/1.1\r\nContent-Type: application/json\r\n",
         false, rpcAnswer},
        {"a Connect call, chunked", false,
         "POST /walletmanager.v1.WalletManagerService/GenerateWallet HTTP/1.1\r\nContent-Type: application/json\r\n",
         true, rpcAnswer},
        {"the enforcer's JSON, chunked", false,
         "POST /zelq.mainchain.v1.ValidatorService/GetChainTip HTTP/1.1\r\nContent-Type: application/json\r\n", true,
         rpcAnswer},
        {"the control, with a length", true, "POST /state/wallets/create HTTP/1.1\r\n", false, controlAnswer},
        {"the control, chunked", true, "POST /state/wallets/create HTTP/1.1\r\n", true, controlAnswer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray request =
            c.head + "Host: x\r\nAuthorization: " + (c.control ? daemon->controlAuthorization() : token) + "\r\n" +
            (c.chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                       : "Content-Length: " + QByteArray::number(size) + "\r\n") +
            "\r\n";
        // A JSON text as long as the size, so that only its size is wrong.
        const QByteArray body = R"({"name":")" + QByteArray(size - 11, 'n') + "\"}";
        if (c.chunked) {
            for (qsizetype at = 0; at < body.size(); at += 1 << 16) {
                const QByteArray part = body.mid(at, 1 << 16);
                request += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
            }
            request += "0\r\n\r\n";
        } else {
            request += body;
        }
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(c.control ? daemon->controlPort() : daemon->port()));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(request);
        QByteArray answer;
        const auto whole = [&] {
            const qsizetype end = answer.indexOf("\r\n\r\n");
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(?i)content-length: (\\d+)"))
                                                  .match(QString::fromLatin1(answer.left(end)));
            return end >= 0 && m.hasMatch() && answer.size() - end - 4 >= m.captured(1).toLongLong();
        };
        while (!whole() && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForBytesWritten(100);
            socket.waitForReadyRead(100);
            answer += socket.readAll();
        }
        answer += socket.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(300).toStdString();
        EXPECT_TRUE(answer.endsWith("\r\n\r\n" + c.answer)) << answer.left(300).toStdString();
    }
    // HTTP/2 without a length: found too large while reading, and answered
    // on its stream alike (the unary error, or a stream's end-of-stream message).
    const struct {
        QByteArray type;
        QByteArray answerEnd;
    } http2Cases[] = {
        {"application/json", rpcAnswer},
        {"application/connect+json", R"({"error":)" + rpcAnswer + "}"},
    };
    for (const auto &c : http2Cases) {
        SCOPED_TRACE("HTTP/2, " + c.type.toStdString());
        const QByteArray data = http2PostUnsized(
            daemon->port(), "/walletmanager.v1.WalletManagerService/GenerateWallet", c.type, token, size);
        EXPECT_TRUE(data.endsWith(c.answerEnd)) << data.left(300).toStdString();
    }
    EXPECT_TRUE(daemon->get(QStringLiteral("/state"))["wallets"]["wallets"].empty()) << "nothing was made";
}

// A stream that waits between its frames adds no listener to its call for
// each wait: a reset of three executables' files (fifteen frames, each
// followed by a pause) leaves Node's warning of a listener leak unsaid.
TEST_F(StandinSafetyTest, AStreamThatPausesBetweenFramesAddsNoListenerPerPause) {
    start();
    std::vector<SingleDeletion> items;
    for (const BinaryType binary : {BINARY_TYPE_BITCOIND, BINARY_TYPE_ENFORCER, BINARY_TYPE_RIDOVUVI}) {
        SingleDeletion d;
        d.set_binary(binary);
        for (const DeletionType kind : {DELETION_TYPE_DATA, DELETION_TYPE_WALLET, DELETION_TYPE_SETTINGS,
                                        DELETION_TYPE_LOGS, DELETION_TYPE_SOFTWARE})
            d.add_deletions(kind);
        items.push_back(d);
    }
    EXPECT_EQ(outcomeOf(orchestrator->deleteFiles(items)), "15 frames, then ok");
    EXPECT_FALSE(daemon->errorOutput().contains(QStringLiteral("MaxListenersExceededWarning")))
        << daemon->errorOutput().toStdString();
}

} // namespace
