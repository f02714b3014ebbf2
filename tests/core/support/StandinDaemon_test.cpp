// The stand-in daemon seen from outside, with curl as the client: the Connect
// framing of the reference server on both HTTP versions, the token check, and
// each fault switch of the control endpoint. Also proves the test fixture.
#include "tests/support/FakeClock.h"
#include "tests/support/Polling.h"
#include "tests/support/ProjectPaths.h"
#include "tests/support/StandinDaemon.h"
#include "tests/support/TempEnv.h"

#include <QFileInfo>

#include "bmm/v1/bmm.pb.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "core/rpcs/transport/Http2Connection.h"
#include "core/rpcs/transport/ProtoDecode.h"
#include "explorer/v1/explorer.pb.h"
#include "orchestrator/v1/bitcoin_conf.pb.h"
#include "orchestrator/v1/enforcer_conf.pb.h"
#include "orchestrator/v1/orchestrator.pb.h"
#include "orchestrator/v1/sidechain_conf.pb.h"
#include "ridovuvi/v1/ridovuvi.pb.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

// Connect paths have the form /package.Service/Method. ListBinaries is called as a unary method
// below, the other three as streams.
const char *kListBinaries = "/orchestrator.v1.OrchestratorService/ListBinaries";
const char *kWatchSync = "/orchestrator.v1.OrchestratorService/WatchSyncStatus";
const char *kStreamLogs = "/orchestrator.v1.OrchestratorService/StreamLogs";
const char *kResetToBlock = "/orchestrator.v1.OrchestratorService/ResetToBlock";

// One message of a Connect stream: the flag byte and the payload, without the four length bytes
// between them. Flags 0x02 mark the envelope that ends the stream, whose payload is JSON instead
// of protobuf.
struct Envelope {
    quint8 flags;
    QByteArray data;
};

// Splits Connect stream envelopes; a trailing partial envelope is left out.
std::vector<Envelope> envelopes(const QByteArray &bytes) {
    std::vector<Envelope> out;
    int pos = 0;
    while (pos + 5 <= bytes.size()) {
        // The length is big-endian: 00 00 01 2c gives 300. The quint8 casts keep a byte of 0x80 or
        // more from being sign-extended and spoiling the higher bits.
        const quint32 size = (quint8(bytes[pos + 1]) << 24) | (quint8(bytes[pos + 2]) << 16) |
                             (quint8(bytes[pos + 3]) << 8) | quint8(bytes[pos + 4]);
        // The sum is done in 64 bits, so a huge length cannot wrap round and pass as one that
        // fits. With 12 bytes in hand and a length of 9, 0 + 5 + 9 is 14, so the loop stops and
        // waits for the caller to bring more.
        if (qint64(pos) + 5 + size > bytes.size()) break;
        out.push_back({quint8(bytes[pos]), bytes.mid(pos + 5, int(size))});
        pos += 5 + int(size);
    }
    return out;
}

// Frames one message for a stream request, the reverse of what envelopes() reads. The flag byte
// stays 0, which means plain data.
QByteArray envelope(const google::protobuf::Message &m) {
    const std::string body = m.SerializeAsString();
    QByteArray out(5, '\0');
    // Most significant byte first: a body of 300 bytes gives 0, 0, 1, 44.
    out[1] = char(body.size() >> 24);
    out[2] = char(body.size() >> 16);
    out[3] = char(body.size() >> 8);
    out[4] = char(body.size());
    return out + QByteArray::fromStdString(body);
}

// What one curl run gave. The exit code is curl's own and stays 0 for an HTTP error such as 401,
// because --fail is not passed; the HTTP status is kept apart and is 0 when no response came.
struct CurlResult {
    int exitCode = -1;
    int status = 0;
    QString contentType;
    QByteArray body;
    QByteArray errorText;
};

// Gives each test a fresh daemon in its own instance folder. The daemon is declared after the
// folders, so it is destroyed before them.
class StandinDaemonTest : public ::testing::Test {
protected:
    // Short enough for a test to see several heartbeats, and also the pace from which the silence
    // test works out how many frames may have arrived.
    static constexpr int kHeartbeatMs = 100;

    void SetUp() override {
        StandinDaemon::Options options;
        options.heartbeatMs = kHeartbeatMs;
        daemon = std::make_unique<StandinDaemon>(instance.dorvaneDir(), options);
        daemon->start();
    }

    QString url(const char *path) const { return daemon->baseUrl() + QString::fromLatin1(path); }

    // One curl run to completion. The request body comes from a file.
    CurlResult curl(QStringList args, const QByteArray &body, const QString &token, int timeoutMs = 10000) {
        // The counter goes up here once and names both files of the run. openStream() shares it,
        // so no two calls use the same number.
        const QString bodyFile = tmp.filePath(QStringLiteral("body-%1").arg(++runs));
        const QString outFile = tmp.filePath(QStringLiteral("out-%1").arg(runs));
        QFile f(bodyFile);
        f.open(QIODevice::WriteOnly);
        f.write(body);
        // Closing flushes the body to disk, which has to happen before curl reads it.
        f.close();
        // The body goes to a file, so standard output carries only the status and content type
        // that -w prints. --data-binary sends the bytes unchanged, as protobuf needs; plain -d
        // would strip newlines from the file.
        args << QStringLiteral("-sS") << QStringLiteral("-X") << QStringLiteral("POST")
             << QStringLiteral("--data-binary") << QLatin1Char('@') + bodyFile << QStringLiteral("-o") << outFile
             << QStringLiteral("-w") << QStringLiteral("%{http_code} %{content_type}");
        // An empty token leaves the header out altogether, which the daemon logs as "missing" and
        // not as "invalid".
        if (!token.isEmpty()) args << QStringLiteral("-H") << QStringLiteral("authorization: Bearer ") + token;
        QProcess p;
        p.start(QStringLiteral("curl"), args);
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded
        // here and the caller still gets a result.
        EXPECT_TRUE(p.waitForFinished(timeoutMs)) << "curl did not finish";
        CurlResult r;
        r.exitCode = p.exitCode();
        // value() gives an empty element when curl printed less than expected, so the status
        // becomes 0 instead of the index running out of range.
        const QList<QByteArray> written = p.readAllStandardOutput().split(' ');
        r.status = written.value(0).toInt();
        r.contentType = QString::fromUtf8(written.value(1));
        r.errorText = p.readAllStandardError();
        QFile out(outFile);
        // The body stays empty if curl left no output file, as can happen when the connection
        // fails.
        if (out.open(QIODevice::ReadOnly)) r.body = out.readAll();
        return r;
    }

    // Sends the body as bare protobuf, without an envelope; an empty body is a valid message with
    // every field at its default. The token is read on each call, so a changed cookie is picked
    // up. curl gives up after 5 seconds, before curl() stops waiting at 10, so a hang shows up as
    // curl's exit code.
    CurlResult unary(const char *path, const QByteArray &body = {}, const char *version = "--http1.1") {
        QStringList args;
        args << QString::fromLatin1(version) << QStringLiteral("-H")
             << QStringLiteral("content-type: application/proto") << QStringLiteral("--max-time") << QStringLiteral("5")
             << url(path);
        return curl(args, body, daemon->token());
    }

    // A stream call left running; the test reads its output while it runs.
    std::unique_ptr<QProcess> openStream(const char *path, const QByteArray &request, const char *version) {
        const QString bodyFile = tmp.filePath(QStringLiteral("stream-%1").arg(++runs));
        QFile f(bodyFile);
        f.open(QIODevice::WriteOnly);
        f.write(request);
        f.close();
        auto p = std::make_unique<QProcess>();
        QStringList args;
        // -N turns off curl's output buffering, so frames can be read as they arrive. There is no
        // time limit: the stream runs until the daemon ends it, the connection breaks or the test
        // kills curl.
        args << QString::fromLatin1(version) << QStringLiteral("-sS") << QStringLiteral("-N") << QStringLiteral("-X")
             << QStringLiteral("POST") << QStringLiteral("-H")
             << QStringLiteral("content-type: application/connect+proto") << QStringLiteral("-H")
             << QStringLiteral("authorization: Bearer ") + daemon->token() << QStringLiteral("--data-binary")
             << QLatin1Char('@') + bodyFile << url(path);
        p->start(QStringLiteral("curl"), args);
        EXPECT_TRUE(p->waitForStarted());
        // The caller owns the process; destroying a QProcess that still runs kills it, so a test
        // that fails early leaves no curl behind.
        return p;
    }

    // Reads until `count` whole envelopes arrived (or the time is up).
    static QByteArray readEnvelopes(QProcess &p, size_t count, int timeoutMs, QByteArray have = {}) {
        QDeadlineTimer deadline(timeoutMs);
        // Counts the envelopes in everything received so far, including what the caller passed in,
        // so passing earlier bytes with a higher count continues a read. It also stops when curl
        // exits, and the caller then gets fewer envelopes than it asked for.
        while (envelopes(have).size() < count && !deadline.hasExpired() && p.state() == QProcess::Running) {
            // Waits for no longer than is left of the deadline, and at least 1 ms should it run
            // out between the check and this call.
            p.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            have += p.readAllStandardOutput();
        }
        // Picks up output that came in as the loop ended, for instance just before curl exited.
        // The result may therefore hold more than the requested count, or end in a partial
        // envelope.
        return have + p.readAllStandardOutput();
    }

    // Flags 0 and length 0: a request message with every field at its default.
    static QByteArray emptyEnvelope() { return QByteArray(5, '\0'); }

    TempInstance instance;
    QTemporaryDir tmp;
    std::unique_ptr<StandinDaemon> daemon;
    int runs = 0;
};

// The order of the calls matters, because the log is checked by position at the end.
TEST_F(StandinDaemonTest, UnaryCallNeedsTheTokenOnBothVersions) {
    for (const char *version : {"--http1.1", "--http2-prior-knowledge"}) {
        const CurlResult ok = unary(kListBinaries, {}, version);
        ASSERT_EQ(ok.exitCode, 0) << ok.errorText.toStdString();
        EXPECT_EQ(ok.status, 200) << version;
        EXPECT_EQ(ok.contentType, QStringLiteral("application/proto"));
        const auto list = ProtoDecode::decode<orchestrator::v1::ListBinariesResponse>(ok.body);
        std::vector<std::string> names;
        for (const auto &row : list.binaries()) names.push_back(row.name());
        // Comparing whole vectors checks the number and the order of the rows as well as the
        // names.
        EXPECT_EQ(names, (std::vector<std::string>{"bitcoind", "enforcer", "ridovuvi"}));
    }

    const QStringList args{QStringLiteral("--http1.1"), QStringLiteral("-H"),
                           QStringLiteral("content-type: application/proto"), url(kListBinaries)};
    // These calls go through curl() directly, since unary() would send the right token. The first
    // sends no authorization header, the second a wrong one.
    for (const QString &token : {QString(), QStringLiteral("not-the-token")}) {
        const CurlResult refused = curl(args, {}, token);
        EXPECT_EQ(refused.status, 401);
        const Json error = Json::parse(refused.body.toStdString());
        EXPECT_EQ(error.at("code"), "unauthenticated");
        EXPECT_EQ(error.at("message"), "token invalid");
    }

    const auto log = daemon->calls("ListBinaries");
    // Two accepted calls, one on each HTTP version, and then two refused ones: refused calls are
    // logged too.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].at("httpVersion"), "1.1");
    EXPECT_EQ(log[1].at("httpVersion"), "2");
    EXPECT_EQ(log[2].at("auth"), "missing");
    EXPECT_EQ(log[3].at("auth"), "invalid");
    const Json counters = daemon->counters();
    // One accepted and two refused calls used HTTP/1.1, which makes 3, and one used HTTP/2. Each
    // curl process opens a connection of its own, hence 4 connections.
    EXPECT_EQ(counters.at("requests").at("1.1"), 3);
    EXPECT_EQ(counters.at("requests").at("2"), 1);
    EXPECT_EQ(counters.at("tcpConnections"), 4);
}

TEST_F(StandinDaemonTest, WatchStreamSendsFramesUntilTheControlEndsIt) {
    for (const char *version : {"--http2-prior-knowledge", "--http1.1"}) {
        auto stream = openStream(kWatchSync, emptyEnvelope(), version);
        // Asks for two frames, because the second one is the first heartbeat, due about 100 ms
        // after the stream opens.
        QByteArray got = readEnvelopes(*stream, 2, 5000);
        ASSERT_GE(envelopes(got).size(), 2u) << version << " " << stream->readAllStandardError().toStdString();
        // First the state, then heartbeats (nothing changes: no blocks are mined).
        const auto frames = envelopes(got);
        EXPECT_FALSE(ProtoDecode::decode<orchestrator::v1::WatchSyncStatusResponse>(frames[0].data).heartbeat());
        EXPECT_TRUE(ProtoDecode::decode<orchestrator::v1::WatchSyncStatusResponse>(frames[1].data).heartbeat());

        // A change sends a frame at once.
        daemon->post(QStringLiteral("/state/sync/mine"), {{"count", 1}});
        // Exactly one stream is affected: the one from the previous pass has already ended.
        EXPECT_EQ(daemon->post(QStringLiteral("/streams/end"), {{"method", "WatchSyncStatus"}}).at("affected"), 1);
        ASSERT_TRUE(stream->waitForFinished(5000));
        // Adds to the bytes read before instead of splitting these alone, since an earlier read
        // may have stopped in the middle of an envelope.
        got += stream->readAllStandardOutput();
        const auto all = envelopes(got);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back().flags, 0x02) << version << ": the last envelope ends the stream";
        // An empty object is the end without an error; a failed stream would carry an "error"
        // member here.
        EXPECT_EQ(Json::parse(all.back().data.toStdString()), Json::object());
        EXPECT_EQ(stream->exitCode(), 0);
    }
}

TEST_F(StandinDaemonTest, StreamLogsHonoursTailAndResumesAfterASequence) {
    daemon->post(QStringLiteral("/state/logs/write"), {{"name", "bitcoind"}, {"lines", {"one", "two", "three"}}});

    orchestrator::v1::StreamLogsRequest first;
    first.set_name("bitcoind");
    // A tail of 2 out of three lines must skip "one" and start at "two".
    first.set_tail(2);
    auto stream = openStream(kStreamLogs, envelope(first), "--http2-prior-knowledge");
    auto frames = envelopes(readEnvelopes(*stream, 2, 5000));
    // Exactly two also means that nothing further was consumed, so the next read starts on an
    // envelope boundary.
    ASSERT_EQ(frames.size(), 2u);
    const auto last = ProtoDecode::decode<orchestrator::v1::StreamLogsResponse>(frames[1].data);
    EXPECT_EQ(ProtoDecode::decode<orchestrator::v1::StreamLogsResponse>(frames[0].data).line(), "two");
    EXPECT_EQ(last.line(), "three");
    // New lines follow as they are written.
    daemon->post(QStringLiteral("/state/logs/write"), {{"name", "bitcoind"}, {"line", "four"}});
    frames = envelopes(readEnvelopes(*stream, 1, 5000));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(ProtoDecode::decode<orchestrator::v1::StreamLogsResponse>(frames[0].data).line(), "four");
    // The log stream keeps following new lines and would not end by itself, so the client is
    // killed.
    stream->kill();
    stream->waitForFinished();

    // Resuming from "three" sends only what came after it.
    orchestrator::v1::StreamLogsRequest resume;
    resume.set_name("bitcoind");
    // The tail is larger than the whole log and would let "one" through, so only the sequence
    // below can make "four" the first line.
    resume.set_tail(100);
    // The run id and the sequence are both taken from the frame that carried "three", so together
    // they name the exact place to resume from.
    resume.set_run_id(last.run_id());
    resume.set_after_sequence(last.sequence());
    stream = openStream(kStreamLogs, envelope(resume), "--http1.1");
    frames = envelopes(readEnvelopes(*stream, 1, 5000));
    ASSERT_GE(frames.size(), 1u);
    const auto next = ProtoDecode::decode<orchestrator::v1::StreamLogsResponse>(frames[0].data);
    EXPECT_EQ(next.line(), "four");
    // The sequence goes up by one from line to line, so a gap or a repeat at the resume point
    // would show here.
    EXPECT_EQ(next.sequence(), last.sequence() + 1);
    EXPECT_EQ(next.run_id(), last.run_id());
    stream->kill();
    stream->waitForFinished();

    const auto logged = daemon->calls("StreamLogs");
    ASSERT_EQ(logged.size(), 2u);
    // The first request is logged as JSON with just the two fields that were set.
    EXPECT_EQ(logged[0].at("payload"), Json::parse(R"({"name":"bitcoind","tail":2})"));
}

TEST_F(StandinDaemonTest, MethodFaultsDelayAndFail) {
    // With "times" at 1 the delay covers a single call, so the next call is not slowed.
    daemon->post(QStringLiteral("/faults"), {{"method", "ListBinaries"}, {"delayMs", 400}, {"times", 1}});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(unary(kListBinaries).status, 200);
    EXPECT_GE(timer.elapsed(), 400);

    // This fault has no "times", so it stays until the faults are deleted below.
    daemon->post(QStringLiteral("/faults"),
                 {{"method", "ListBinaries"}, {"error", {{"code", "unavailable"}, {"message", "busy"}}}});
    const CurlResult failed = unary(kListBinaries);
    // Connect maps the code "unavailable" to HTTP status 503, and a unary call carries the error
    // as its JSON body.
    EXPECT_EQ(failed.status, 503);
    EXPECT_EQ(Json::parse(failed.body.toStdString()), Json::parse(R"({"code":"unavailable","message":"busy"})"));
    EXPECT_EQ(unary("/orchestrator.v1.OrchestratorService/GetSyncStatus").status, 200)
        << "other methods are unaffected";

    // Clears the faults, and the same method must then answer normally again.
    daemon->control("DELETE", QStringLiteral("/faults"));
    EXPECT_EQ(unary(kListBinaries).status, 200);
}

TEST_F(StandinDaemonTest, StreamFaultsAreVisibleToTheClient) {
    // Silence: an open stream gets nothing, heartbeats included.
    {
        // Set before the stream opens, so that even the first state frame is held back.
        daemon->post(QStringLiteral("/streams/silence"), {{"method", "WatchSyncStatus"}, {"on", true}});
        auto stream = openStream(kWatchSync, emptyEnvelope(), "--http2-prior-knowledge");
        // 600 ms covers about six heartbeats at 100 ms, so an empty result is not just a matter of
        // reading too early.
        EXPECT_TRUE(readEnvelopes(*stream, 1, 600).isEmpty());
        QElapsedTimer sinceLifted;
        // Started before the silence is lifted, so the elapsed time can only overstate how long
        // frames could flow, and the bound below stays fair on a slow machine.
        sinceLifted.start();
        daemon->post(QStringLiteral("/streams/silence"), {{"method", "WatchSyncStatus"}, {"on", false}});
        // One frame at once, then heartbeats at their pace (a slow reader may
        // find some waiting): nothing held back by the silence comes in a burst.
        const std::size_t resumed = envelopes(readEnvelopes(*stream, 1, 5000)).size();
        EXPECT_GE(resumed, 1u);
        // After 250 ms the limit is 2 + 2 = 4 envelopes. Frames saved up during the 600 ms of
        // silence would come on top of that and exceed it.
        EXPECT_LE(resumed, 2 + std::size_t(sinceLifted.elapsed() / kHeartbeatMs))
            << "after " << sinceLifted.elapsed() << " ms";
        stream->kill();
        stream->waitForFinished();
    }
    // Silence after some frames: each stream sends that many, then nothing,
    // held open; lifted, it goes on from where it stopped, losing nothing.
    {
        orchestrator::v1::ResetToBlockRequest reset;
        reset.set_target("0");
        const QByteArray request = envelope(reset);
        // Puts the flag byte in front of each payload, so comparing two lists also compares where
        // the stream ends, not only the data.
        const auto frames = [](const QByteArray &bytes) {
            QList<QByteArray> out;
            for (const Envelope &e : envelopes(bytes)) out.append(QByteArray(1, char(e.flags)) + e.data);
            return out;
        };
        // An undisturbed run, against which the held streams are compared below.
        auto whole = openStream(kResetToBlock, request, "--http1.1");
        ASSERT_TRUE(whole->waitForFinished(10000));
        const QList<QByteArray> run = frames(whole->readAllStandardOutput());
        // At least five envelopes are needed, so that a silence after three surely has something
        // left to hold back.
        ASSERT_GT(run.size(), 4) << "frames and the end of the stream";
        const struct {
            int afterFrames;
            const char *version;
        } cases[] = {{0, "--http1.1"}, {3, "--http2-prior-knowledge"}, {3, "--http1.1"}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(c.afterFrames) + " frames over " + c.version);
            // With 0 the stream is silent from the start; with 3 it stops partway through.
            daemon->post(QStringLiteral("/streams/silence"),
                         {{"method", "ResetToBlock"}, {"afterFrames", c.afterFrames}});
            // Counted before the stream opens, so the wait below sees this pass's call and not one
            // from an earlier pass.
            const std::size_t calls = daemon->calls(QStringLiteral("ResetToBlock")).size();
            auto stream = openStream(kResetToBlock, request, c.version);
            // First what comes before the silence: the call, open at the
            // daemon, and its frames.
            ASSERT_TRUE(pollUntil([&] { return daemon->calls(QStringLiteral("ResetToBlock")).size() > calls; }));
            // For a count of 0 this returns without waiting, as there is nothing to read before
            // the silence.
            QByteArray got = readEnvelopes(*stream, c.afterFrames, 10000);
            // The reset's frames come 50 ms apart: a held stream shows in far less than this.
            got = readEnvelopes(*stream, c.afterFrames + 1, 500, got);
            // Fewer frames would mean that the silence came too early, more that it did not hold.
            // The read above returns as soon as one extra envelope arrives, and this comparison
            // then fails.
            EXPECT_EQ(frames(got), run.mid(0, c.afterFrames));
            EXPECT_EQ(stream->state(), QProcess::Running) << "held open";
            // Only this pass's stream is open, so exactly one is affected.
            EXPECT_EQ(daemon->post(QStringLiteral("/streams/silence"), {{"method", "ResetToBlock"}, {"on", false}})
                          .at("affected"),
                      1);
            ASSERT_TRUE(stream->waitForFinished(10000));
            got += stream->readAllStandardOutput();
            // Equal to the undisturbed run from first frame to end marker: nothing was lost,
            // repeated or reordered while the stream was held.
            EXPECT_EQ(frames(got), run);
        }
        // Only a whole number of frames within reason is taken; a refused
        // command leaves no silence behind.
        const Json refused[] = {-1, 2.5, "5", 100001};
        // In turn a negative number, a fraction, a number given as a string, and a count above the
        // accepted range.
        for (const Json &afterFrames : refused) {
            EXPECT_THROW(daemon->post(QStringLiteral("/streams/silence"),
                                      {{"method", "ResetToBlock"}, {"afterFrames", afterFrames}}),
                         std::runtime_error)
                << afterFrames.dump();
        }
        // Each pass lifted its own silence, so an entry here could only come from one of the
        // refused commands.
        EXPECT_TRUE(daemon->get(QStringLiteral("/faults")).at("silenced").empty());
    }
    // Reset: HTTP/2 RST_STREAM with CANCEL.
    {
        auto stream = openStream(kWatchSync, emptyEnvelope(), "--http2-prior-knowledge");
        ASSERT_FALSE(readEnvelopes(*stream, 1, 5000).isEmpty());
        // One affected stream shows that the streams opened earlier in this test are gone at the
        // daemon.
        EXPECT_EQ(daemon->post(QStringLiteral("/streams/reset"), {{"method", "WatchSyncStatus"}}).at("affected"), 1);
        ASSERT_TRUE(stream->waitForFinished(5000));
        EXPECT_EQ(stream->exitCode(), 92) << "curl: HTTP/2 stream error";
        EXPECT_TRUE(stream->readAllStandardError().contains("CANCEL"));
    }
    // Ending with an error puts it in the end-of-stream envelope.
    {
        auto stream = openStream(kWatchSync, emptyEnvelope(), "--http1.1");
        // Waits for the first frame, so the error ends a stream that is already running and does
        // not refuse a new one.
        QByteArray got = readEnvelopes(*stream, 1, 5000);
        daemon->post(QStringLiteral("/streams/end"),
                     {{"method", "WatchSyncStatus"}, {"error", {{"code", "unavailable"}, {"message", "going away"}}}});
        ASSERT_TRUE(stream->waitForFinished(5000));
        // Joins both reads before splitting, because an envelope may lie across them.
        const auto all = envelopes(got + stream->readAllStandardOutput());
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back().flags, 0x02);
        EXPECT_EQ(Json::parse(all.back().data.toStdString()).at("error").at("message"), "going away");
    }
}

TEST_F(StandinDaemonTest, ConnectionFaultsAreVisibleToTheClient) {
    // Dropped connection: the open stream breaks.
    {
        auto stream = openStream(kWatchSync, emptyEnvelope(), "--http2-prior-knowledge");
        ASSERT_FALSE(readEnvelopes(*stream, 1, 5000).isEmpty());
        EXPECT_GE(daemon->post(QStringLiteral("/connections/drop"), {{"reset", true}}).at("affected"), 1);
        ASSERT_TRUE(stream->waitForFinished(5000));
        // Asks only that curl fails, without fixing which of its exit codes reports the broken
        // connection.
        EXPECT_NE(stream->exitCode(), 0);
    }
    // GOAWAY: the open stream may finish, but the connection takes no new streams
    // and closes when it is done.
    {
        auto stream = openStream(kWatchSync, emptyEnvelope(), "--http2-prior-knowledge");
        ASSERT_FALSE(readEnvelopes(*stream, 1, 5000).isEmpty());
        EXPECT_EQ(daemon->post(QStringLiteral("/connections/goaway")).at("affected"), 1);
        // This read starts with nothing in hand, so whatever it returns arrived after the previous
        // read.
        EXPECT_FALSE(readEnvelopes(*stream, 2, 5000).isEmpty()) << "the stream lives on after GOAWAY";
        daemon->post(QStringLiteral("/streams/end"), {{"method", "WatchSyncStatus"}});
        ASSERT_TRUE(stream->waitForFinished(5000));
        EXPECT_EQ(stream->exitCode(), 0);
        // Nothing closed the connection directly: it goes because GOAWAY was sent and its only
        // stream has now ended.
        EXPECT_EQ(daemon->counters().at("openConnections"), 0) << "the connection closed after its last stream";
    }
    // Stall: nothing is read or written, so calls hang until the client gives up.
    {
        // The stall leaves the control endpoint working, or it could not be lifted again below.
        daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
        QStringList args{QStringLiteral("--http2-prior-knowledge"),
                         QStringLiteral("--max-time"),
                         QStringLiteral("1"),
                         QStringLiteral("-H"),
                         QStringLiteral("content-type: application/proto"),
                         url(kListBinaries)};
        // The call has its own limit of 1 second instead of the 5 that unary() uses, which keeps
        // the wait short.
        EXPECT_EQ(curl(args, {}, daemon->token()).exitCode, 28) << "curl: timed out";
        daemon->post(QStringLiteral("/connections/stall"), {{"on", false}});
        // A new call after the stall shows that the daemon recovers without a restart.
        EXPECT_EQ(unary(kListBinaries).status, 200);
    }
    // Refused: the port accepts no connection until switched back.
    {
        daemon->post(QStringLiteral("/connections/refuse"), {{"on", true}});
        // Exit code 7 means that no connection was made at all, unlike the stall above, where curl
        // ran out of time.
        EXPECT_EQ(unary(kListBinaries).exitCode, 7) << "curl: could not connect";
        daemon->post(QStringLiteral("/connections/refuse"), {{"on", false}});
        EXPECT_EQ(unary(kListBinaries).status, 200);
    }
}

// Fake-clock tests wait for PING answers between steps, except from a stalled
// stand-in, which answers none until the stall ends.
TEST_F(StandinDaemonTest, ThePingWaitSkipsOnlyAStalledDaemonsPings) {
    FakeClock clock; // the PING's own time limit stands still
    // The QPointer becomes null if the connection object is deleted, which is why the wait below
    // tests it before asking for the state.
    QPointer<Http2Connection> connection = new Http2Connection(QStringLiteral("127.0.0.1"), quint16(daemon->port()));
    ASSERT_TRUE(pollUntil([&] { return connection && connection->state() == Http2Connection::State::Open; }, 10000));
    std::vector<bool> answers;
    // Records one entry for each PING whose callback runs, so the length of the list tells how
    // many have been settled.
    const auto ping = [&] { connection->pingThen([&](bool acknowledged) { answers.push_back(acknowledged); }); };

    ping();
    EXPECT_TRUE(awaitAnsweredPings(20000));
    EXPECT_EQ(answers, std::vector<bool>{true});

    daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
    EXPECT_TRUE(StandinDaemon::anyStalled());
    ping();
    // Returns true although this PING is still open: the wait leaves it out because its daemon is
    // stalled. The two checks below tell this apart from a PING that was really answered.
    EXPECT_TRUE(awaitAnsweredPings(20000));
    EXPECT_EQ(Http2Connection::outstandingPings(), 1) << "it did not wait for the answer";
    EXPECT_EQ(answers.size(), 1u);

    daemon->post(QStringLiteral("/connections/stall"), {{"on", false}});
    EXPECT_FALSE(StandinDaemon::anyStalled());
    // With the stall over, the same PING counts again, so this wait lasts until its answer
    // arrives.
    EXPECT_TRUE(awaitAnsweredPings(20000));
    EXPECT_EQ(answers, (std::vector<bool>{true, true})) << "the answer comes once the stall ends";
    // Removed here, so the stalls, the reset and the stop that follow do not act on a live
    // connection.
    delete connection.data();

    // A reset or a stopped daemon is no longer stalled.
    daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
    // No stall is switched off explicitly here or before the stop below; the reset and the stop
    // must each clear it themselves.
    daemon->post(QStringLiteral("/reset"));
    EXPECT_FALSE(StandinDaemon::anyStalled());
    daemon->post(QStringLiteral("/connections/stall"), {{"on", true}});
    daemon->stop();
    EXPECT_FALSE(StandinDaemon::anyStalled());
}

TEST_F(StandinDaemonTest, TokenRotationInBothModes) {
    const QString before = daemon->token();
    // In this mode the cookie and the server change together, so both still agree afterwards.
    daemon->post(QStringLiteral("/token/rotate"), {{"mode", "file"}});
    EXPECT_NE(daemon->token(), before);
    EXPECT_EQ(daemon->serverToken(), daemon->token());
    EXPECT_EQ(unary(kListBinaries).status, 200) << "a client that rereads the cookie is fine";

    const QString cookie = daemon->token();
    // In this mode only the server's token changes. unary() keeps sending the one from the cookie
    // and is refused.
    daemon->post(QStringLiteral("/token/rotate"), {{"mode", "server"}});
    EXPECT_EQ(daemon->token(), cookie) << "the cookie keeps the stale token";
    EXPECT_EQ(unary(kListBinaries).status, 401);
    const QStringList args{QStringLiteral("--http1.1"), QStringLiteral("-H"),
                           QStringLiteral("content-type: application/proto"), url(kListBinaries)};
    // The new token is accepted when sent directly, so the 401 above came from the stale cookie
    // and not from a broken rotation.
    EXPECT_EQ(curl(args, {}, daemon->serverToken()).status, 200);
}

TEST_F(StandinDaemonTest, MalformedRequestsGetAConnectErrorAndTheDaemonStaysUp) {
    // The reference server calls a body it cannot parse an internal error.
    const CurlResult garbage = unary(kListBinaries, QByteArray("\xff\xff\xff", 3));
    // In each of the three bytes the top bit says that another byte follows, so the first field
    // tag never ends and parsing must fail.
    EXPECT_EQ(garbage.status, 500);
    EXPECT_EQ(Json::parse(garbage.body.toStdString()).at("code"), "internal");
    EXPECT_EQ(unary("/orchestrator.v1.OrchestratorService/NoSuchMethod").status, 404);
    // The envelope announces 9 bytes but brings only "zz". The explicit size of 7 is needed
    // because the text starts with null bytes. The daemon has to finish the call instead of
    // waiting for the rest.
    auto stream = openStream(kWatchSync, QByteArray("\0\0\0\0\x09zz", 7), "--http2-prior-knowledge");
    ASSERT_TRUE(stream->waitForFinished(5000));
    EXPECT_EQ(unary(kListBinaries).status, 200);
}

// Every method of every service answers something other than "unimplemented" or
// an internal failure, over HTTP/1.1 as QNetworkAccessManager speaks it.
TEST_F(StandinDaemonTest, EveryMethodOfEveryServiceAnswers) {
    // The sidechain node must run for the node's own service to answer.
    orchestrator::v1::StartWithL1Request start;
    start.set_target("ridovuvi");
    ASSERT_EQ(
        unary("/orchestrator.v1.OrchestratorService/StartWithL1", QByteArray::fromStdString(start.SerializeAsString()))
            .status,
        200);
    // The start call returns before the node is necessarily connected, so the state is polled
    // until it is.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return daemon->get(QStringLiteral("/state")).at("binaries").at("ridovuvi").at("connected") == true; },
        5000));

    // One message from each proto file, used only to reach the file's descriptor, through which
    // its services and methods are listed.
    const google::protobuf::Message *files[] = {
        &orchestrator::v1::ShutdownRequest::default_instance(),
        &orchestrator::v1::GetBitcoinConfigRequest::default_instance(),
        &orchestrator::v1::GetEnforcerConfigRequest::default_instance(),
        &orchestrator::v1::GetSidechainConfigRequest::default_instance(),
        &walletmanager::v1::GetBalanceRequest::default_instance(),
        &explorer::v1::Block::default_instance(),
        &bmm::v1::Round::default_instance(),
        &ridovuvi::v1::GetBalanceRequest::default_instance(),
    };
    struct Method {
        QString path;
        bool stream;
    };
    std::vector<Method> methods;
    for (const auto *message : files) {
        const auto *file = message->GetDescriptor()->file();
        for (int s = 0; s < file->service_count(); ++s) {
            const auto *service = file->service(s);
            for (int m = 0; m < service->method_count(); ++m) {
                // Builds the request path from the descriptor, so a method added to a listed proto
                // file is called without being named here.
                methods.push_back({QStringLiteral("/%1/%2").arg(QString::fromStdString(service->full_name()),
                                                                QString::fromStdString(service->method(m)->name())),
                                   service->method(m)->server_streaming()});
            }
        }
    }
    // 81 methods in all. Without this check, a walk that found too few or none would let the test
    // pass; adding or removing a method means changing the sum.
    ASSERT_EQ(methods.size(), 18u + 6 + 4 + 4 + 12 + 9 + 6 + 22);

    QNetworkAccessManager manager;
    const auto send = [&](const Method &method) {
        QNetworkRequest request(QUrl(daemon->baseUrl() + method.path));
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        request.setRawHeader("authorization", "Bearer " + daemon->token().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          method.stream ? QByteArray("application/connect+proto") : QByteArray("application/proto"));
        // A stream request needs an envelope even for an empty message, while a unary one is
        // simply an empty body. The reply belongs to the manager until it is deleted.
        return manager.post(request, method.stream ? emptyEnvelope() : QByteArray());
    };
    // Unary: the Connect error, if any, is the JSON body. Streams: the first
    // envelope is data or the end of the stream with its error (watch streams
    // never end by themselves, so each is closed after its first envelope).
    const auto check = [&](const Method &method, QNetworkReply *reply) {
        const auto answered = [&] {
            // peek() leaves the bytes in the reply, so readAll() below still gets them. A stream
            // counts as answered once one envelope is complete, because waiting for the end could
            // take forever.
            return reply->isFinished() || !envelopes(reply->peek(reply->bytesAvailable())).empty();
        };
        // Inside the lambda a failed ASSERT leaves only this check, so the remaining methods are
        // still tried.
        ASSERT_TRUE(QTest::qWaitFor(answered, 10000)) << method.path.toStdString();
        const QByteArray body = reply->readAll();
        std::string code;
        if (reply->header(QNetworkRequest::ContentTypeHeader).toString() == QStringLiteral("application/json")) {
            code = Json::parse(body.toStdString()).value("code", "");
        } else if (const auto frames = envelopes(body);
                   method.stream && !frames.empty() && frames.front().flags == 0x02) {
            const Json end = Json::parse(frames.front().data.toStdString());
            // An end without an error leaves the code empty, which counts as an answer, just as a
            // data frame does.
            if (end.contains("error")) code = end.at("error").value("code", "");
        }
        // Other error codes are accepted: empty requests may well be refused for their content,
        // which still shows that the method exists.
        EXPECT_NE(code, "unimplemented") << method.path.toStdString();
        EXPECT_NE(code, "internal") << method.path.toStdString() << ": " << body.toStdString();
        reply->abort();
        reply->deleteLater();
    };
    std::vector<std::pair<Method, QNetworkReply *>> unaryReplies;
    for (const Method &m : methods) {
        // All unary calls are sent before any reply is checked, so they may overlap. Streams are
        // opened one at a time and closed by check(), since open watch streams would use up the
        // connections the manager allows to one host.
        if (!m.stream) unaryReplies.emplace_back(m, send(m));
    }
    for (auto &[m, reply] : unaryReplies) check(m, reply);
    for (const Method &m : methods) {
        if (m.stream) check(m, send(m));
    }
    // The extra call is the StartWithL1 made at the top.
    EXPECT_EQ(daemon->calls().size(), methods.size() + 1);
}

// Runs outside the fixture because it needs its own boot arguments and stops the daemon itself.
TEST(StandinDaemonProcess, EchoesBootArgumentsNamesItselfAndExitsCleanly) {
    TempInstance instance;
    StandinDaemon::Options options;
    options.extraArgs << QStringLiteral("--binary=ridovuvi") << QStringLiteral("--force-backend")
                      << QStringLiteral("--owner-pid=4242");
    StandinDaemon daemon(instance.dorvaneDir(), options);
    daemon.start();
    EXPECT_FALSE(daemon.token().isEmpty());
    EXPECT_EQ(daemon.token().size(), 64);

    // The entries under /proc exist only while the process lives, so both files are read before
    // the daemon is stopped.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(daemon.pid()));
    ASSERT_TRUE(comm.open(QIODevice::ReadOnly));
    EXPECT_EQ(comm.readAll().trimmed(), "craveld");
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(daemon.pid()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    // The command line stays as started: it names the script, by which the
    // frontend recognises its daemon on its next start.
    const QList<QByteArray> args = cmdline.readAll().split('\0');
    // The arguments are separated by null bytes. The first is the interpreter and the second the
    // script, so at least two are needed.
    ASSERT_GE(args.size(), 2);
    // Canonical paths are compared, so a symbolic link or a relative part in either path makes no
    // difference.
    EXPECT_EQ(QFileInfo(QString::fromUtf8(args[1])).canonicalFilePath(),
              QFileInfo(sourcePath(QStringLiteral("tests/standin/craveld"))).canonicalFilePath());

    // Stopped before the output is examined, so that the shutdown message is part of it.
    daemon.stop();
    EXPECT_TRUE(
        daemon.output().contains(QStringLiteral("started with --binary=ridovuvi --force-backend --owner-pid=4242")))
        << daemon.output().toStdString();
    EXPECT_TRUE(daemon.output().contains(QStringLiteral("SIGTERM: shutting down")));
    EXPECT_FALSE(daemon.output().contains(daemon.token())) << "the token never reaches the log";
}

} // namespace
