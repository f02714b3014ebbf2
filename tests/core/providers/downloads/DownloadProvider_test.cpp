/*
 * Checks the table of running downloads, which holds one entry per binary and is filled by stream
 * frames or, when the stream is refused, by polling. The first test hands frames to the provider
 * directly; the second drives the polling with a fake clock and canned HTTP answers. In both,
 * observers are notified when the table or the error state changes, not for each answer received.
 */
#include "core/providers/downloads/DownloadProvider.h"

#include "core/rpcs/clients/OrchestratorRPC.h"
#include "core/rpcs/transport/ConnectCodec.h"
#include "core/utils/Environment.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/CannedHttpClient.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeStreams.h"

#include <gtest/gtest.h>

using namespace orchestrator::v1;

namespace {

DownloadStatus status(BinaryType b, qint64 done, qint64 total, const char *message = "") {
    DownloadStatus s;
    s.set_binary(b);
    s.set_mb_downloaded(done);
    s.set_mb_total(total);
    s.set_message(message);
    return s;
}

class DownloadProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        locator().reset();
        auto [log, lines] = CapturingLog::make();
        logLines = lines;
        locator().registerSingleton<Logger>(log);
    }
    void TearDown() override {
        // Lifts the forced environment, so the choice of one test does not carry over into the
        // next.
        Environment::overrideInTest(std::nullopt);
        locator().reset();
    }
    std::shared_ptr<QStringList> logLines;
};

TEST_F(DownloadProviderTest, FramesReplaceTheTableAndNotifyOnlyOnChange) {
    Environment::overrideInTest(true);
    DownloadProvider p;
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });

    // Three entries shrink to one: the unspecified binary is dropped and the later bitcoind entry,
    // 2 of 10, replaces the first.
    WatchDownloadStatusResponse frame;
    *frame.add_downloads() = status(BINARY_TYPE_BITCOIND, 1, 10, "first");
    *frame.add_downloads() = status(BINARY_TYPE_UNSPECIFIED, 5, 5);
    *frame.add_downloads() = status(BINARY_TYPE_BITCOIND, 2, 10, "second");
    p.applyWatchFrame(frame);
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(p.statusFor(BINARY_TYPE_BITCOIND));
    EXPECT_EQ(p.statusFor(BINARY_TYPE_BITCOIND)->message, "second") << "a later entry replaces an earlier one";
    EXPECT_EQ(p.statusFor(BINARY_TYPE_BITCOIND)->mbDownloaded, 2);
    EXPECT_FALSE(p.statusFor(BINARY_TYPE_UNSPECIFIED));
    EXPECT_TRUE(p.hasActiveDownloads());

    p.applyWatchFrame(frame);
    EXPECT_EQ(notified, 1) << "same content, nobody notified";
    // A heartbeat carries no downloads either, yet must not be taken for an empty table. The plain
    // empty frame after it does clear the table.
    WatchDownloadStatusResponse heartbeat;
    heartbeat.set_heartbeat(true);
    p.applyWatchFrame(heartbeat);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(p.hasActiveDownloads()) << "a heartbeat changes nothing";
    p.applyWatchFrame(WatchDownloadStatusResponse());
    EXPECT_EQ(notified, 2);
    EXPECT_FALSE(p.hasActiveDownloads());
}

// Streams are refused (so the provider polls); each poll answers with what
// `downloads` holds at that moment, or fails while `failing` is set.
TEST_F(DownloadProviderTest, PollsEvery100msWhileDownloadingElseEvery2sAndReportsEachErrorOnce) {
    Environment::overrideInTest(false);
    // Has to exist before the provider, whose timers are to run on this clock.
    FakeClock clock;
    std::vector<qint64> polls;
    std::vector<DownloadStatus> downloads;
    bool failing = false;
    // Captures by reference, so changing downloads or failing between two advances alters what the
    // next poll sees.
    auto responder = [&](const HttpRequest &request) -> CannedHttpClient::Answer {
        HttpResponse r;
        if (request.url.path().endsWith("WatchDownloadStatus")) {
            r.status = 503;
            return r;
        }
        polls.push_back(clock.elapsedMs());
        // Returned rather than thrown: the client passes it on as a failed request, like a lost
        // connection.
        if (failing) return std::make_exception_ptr(std::runtime_error("Connection refused"));
        GetDownloadStatusResponse answer;
        for (const auto &d : downloads) *answer.add_downloads() = d;
        r.status = 200;
        r.headers.set("content-type", "application/proto");
        r.body = QByteArray::fromStdString(answer.SerializeAsString());
        return r;
    };
    OrchestratorRPC::HttpFactories f;
    // Each client gets a copy of the responder, but the copies refer to the same test variables,
    // so stream and unary requests share one state.
    f.unary = f.stream = [responder] {
        auto c = std::make_shared<CannedHttpClient>();
        c->responder = responder;
        return c;
    };
    locator().registerSingleton<OrchestratorRPC>(std::make_shared<OrchestratorRPC>("127.0.0.1", 30400, f));

    DownloadProvider p;
    int notified = 0;
    QObject::connect(&p, &ChangeNotifier::changed, [&] { ++notified; });
    // Runs what is due now without letting time pass.
    clock.advance(0);
    EXPECT_EQ(polls, (std::vector<qint64>{0})) << "first poll at once";
    downloads.push_back(status(BINARY_TYPE_ENFORCER, 1, 100));
    // The poll at 2000 is the first to see the download, so the next ones follow at 2100, 2200 and
    // 2300.
    clock.advance(2'000);
    EXPECT_EQ(polls, (std::vector<qint64>{0, 2000}));
    clock.advance(300);
    EXPECT_EQ(polls, (std::vector<qint64>{0, 2000, 2100, 2200, 2300}));
    downloads.clear();
    // The poll at 2400 finds the list empty and the pause returns to 2 s, which puts the next
    // polls at 4400 and 6400.
    clock.advance(100);
    clock.advance(4'000);
    EXPECT_EQ(polls, (std::vector<qint64>{0, 2000, 2100, 2200, 2300, 2400, 4400, 6400}));
    // One notification when the download appeared, one when it vanished; the unchanged polls
    // between them add none.
    EXPECT_EQ(notified, 2);

    failing = true;
    // Covers the polls at 8400 and 10400. Both fail with the same error, which is logged and
    // notified once.
    clock.advance(4'000);
    EXPECT_EQ(logLines->filter("DownloadProvider: getDownloadStatus failed: Connection refused").size(), 1);
    EXPECT_EQ(p.lastPollError(), QString("Connection refused"));
    EXPECT_EQ(notified, 3);
    failing = false;
    clock.advance(2'000);
    EXPECT_EQ(notified, 4) << "a success after an error notifies though the table is unchanged";
    EXPECT_FALSE(p.lastPollError());
    p.dispose();
}

} // namespace
