// Round trips and stream delivery against the stand-in daemon over loopback.
//   build/bench/transports_bench
// Unary: 10,000 sequential GetSyncStatus calls on one keep-alive connection, by
// our HTTP/1.1 transport, our HTTP/2 transport, by libcurl in this process (a
// blocking easy-handle loop, the same POST) and by the curl command (one
// process, the same requests, per-transfer times from its -w output): median
// and p99 each, and the CPU time per call of the client (the stand-in's own
// time excluded; for the curl command its whole run, start-up included).
// Streams: trigger-to-frame latency of WatchSyncStatus, and 100 concurrent
// streams on one connection.
#include "core/rpcs/Http1Client.h"
#include "core/rpcs/Http2Client.h"
#include "core/rpcs/LocalAuth.h"
#include "core/rpcs/OrchestratorServiceClient.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/Polling.h"
#include "tests/support/StandinDaemon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include <curl/curl.h>
#include <sys/resource.h>

using namespace orchestrator::v1;

namespace {

constexpr int kCalls = 10'000;
const QString kSyncPath = QStringLiteral("/orchestrator.v1.OrchestratorService/GetSyncStatus");

struct Daemon {
    QTemporaryDir dir;
    std::unique_ptr<StandinDaemon> standin;
    Daemon() {
        standin = std::make_unique<StandinDaemon>(dir.path());
        standin->start();
        LocalAuth::configure(dir.path());
    }
};

Daemon &daemon() {
    static Daemon d;
    return d;
}

void report(benchmark::State &state, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    state.counters["calls"] = double(us.size());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// CPU time (user and system) of this process, in microseconds.
double processCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// CPU time of the children that have ended and been waited for, in microseconds.
double childrenCpuUs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto us = [](const timeval &v) { return double(v.tv_sec) * 1e6 + double(v.tv_usec); };
    return us(u.ru_utime) + us(u.ru_stime);
}

QCoro::Task<std::vector<double>> sequentialCalls(const ConnectTransport &transport, int n) {
    std::vector<double> us;
    us.reserve(size_t(n));
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        t.start();
        co_await transport.unaryRaw(kSyncPath, QByteArray());
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    co_return us;
}

void unaryOver(benchmark::State &state, std::shared_ptr<HttpClient> http) {
    Daemon &d = daemon();
    ConnectTransport transport(d.standin->baseUrl(), http);
    awaitTask(sequentialCalls(transport, 100)); // warm: connection open, token cached
    d.standin->control("DELETE", "/counters");
    std::vector<double> us;
    double cpuUs = 0;
    for (auto _ : state) {
        const double before = processCpuUs();
        us = awaitTask(sequentialCalls(transport, kCalls), 600'000);
        cpuUs = processCpuUs() - before;
    }
    report(state, us);
    state.counters["cpu_us_per_call"] = cpuUs / kCalls;
    state.counters["tcp_connections"] = d.standin->counters()["tcpConnections"].get<double>();
}

void BM_Unary_Http1(benchmark::State &state) { unaryOver(state, std::make_shared<Http1Client>()); }
void BM_Unary_Http2(benchmark::State &state) { unaryOver(state, std::make_shared<Http2Client>()); }

void BM_Unary_Curl(benchmark::State &state) {
    Daemon &d = daemon();
    // Everything, the token included, goes through a private config file, not argv.
    QFile config(d.dir.filePath(QStringLiteral("curl.cfg")));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    config.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray text = "http1.1\nsilent\ndata-binary = \"\"\nheader = \"content-type: application/proto\"\n"
                      "header = \"connect-protocol-version: 1\"\nheader = \"accept-encoding: identity\"\n"
                      "header = \"authorization: Bearer " + d.standin->token().toUtf8() + "\"\n"
                      "write-out = \"%{time_total} %{num_connects}\\n\"\n";
    const QByteArray url = (d.standin->baseUrl() + kSyncPath).toUtf8();
    for (int i = 0; i < kCalls; ++i) text += "url = \"" + url + "\"\noutput = \"/dev/null\"\n";
    config.write(text);
    config.close();
    std::vector<double> us;
    double connects = 0;
    double cpuUs = 0;
    for (auto _ : state) {
        const double before = childrenCpuUs();
        QProcess curl;
        curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-K"), config.fileName()});
        curl.waitForFinished(600'000);
        cpuUs = childrenCpuUs() - before;
        us.clear();
        connects = 0;
        for (const QByteArray &line : curl.readAllStandardOutput().split('\n')) {
            const auto parts = line.split(' ');
            if (parts.size() != 2) continue;
            us.push_back(parts[0].toDouble() * 1e6);
            connects += parts[1].toDouble();
        }
    }
    config.remove();
    report(state, us);
    state.counters["cpu_us_per_call"] = cpuUs / kCalls;
    state.counters["tcp_connections"] = connects;
}

size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

// libcurl's own keep-alive loop: one easy handle, the same POST, blocking.
void BM_Unary_Libcurl(benchmark::State &state) {
    Daemon &d = daemon();
    const QByteArray url = (d.standin->baseUrl() + kSyncPath).toUtf8();
    const QByteArray auth = "authorization: Bearer " + d.standin->token().toUtf8();
    curl_slist *headers = nullptr;
    for (const char *h : {"content-type: application/proto", "connect-protocol-version: 1", "Expect:", "Accept:"})
        headers = curl_slist_append(headers, h);
    headers = curl_slist_append(headers, auth.constData());
    CURL *easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &discard);
    for (int i = 0; i < 100; ++i) curl_easy_perform(easy);
    d.standin->control("DELETE", "/counters");
    std::vector<double> us;
    double cpuUs = 0;
    for (auto _ : state) {
        us.clear();
        us.reserve(kCalls);
        const double before = processCpuUs();
        QElapsedTimer t;
        for (int i = 0; i < kCalls; ++i) {
            t.start();
            if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl_easy_perform failed");
            us.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
        cpuUs = processCpuUs() - before;
    }
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    report(state, us);
    state.counters["cpu_us_per_call"] = cpuUs / kCalls;
    state.counters["tcp_connections"] = d.standin->counters()["tcpConnections"].get<double>();
}

// From a control request that mines a block to the WatchSyncStatus frame it
// causes, sent without blocking so the frame is read the moment it arrives;
// control_rtt_us is the same control request alone.
void BM_StreamFrameLatency(benchmark::State &state) {
    Daemon &d = daemon();
    ConnectTransport transport(d.standin->baseUrl(), std::make_shared<Http2Client>());
    int frames = 0;
    auto sub = OrchestratorServiceClient::watchSyncStatus(transport, WatchSyncStatusRequest())
                   .listen([&](const WatchSyncStatusResponse &) { ++frames; }, [](std::exception_ptr) {}, [] {});
    pollUntil([&] { return frames > 0; });
    QNetworkAccessManager control;
    control.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest mine(QUrl(QStringLiteral("http://127.0.0.1:%1/state/sync/mine").arg(d.standin->controlPort())));
    mine.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::vector<double> toFrame, rtt;
    QElapsedTimer t;
    for (auto _ : state) {
        const int before = frames;
        bool answered = false;
        t.start();
        QNetworkReply *reply = control.post(mine, QByteArray("{\"count\":1}"));
        QObject::connect(reply, &QNetworkReply::finished, [&] { answered = true; });
        double frameAt = 0, answerAt = 0;
        while (!answered || frames == before) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!frameAt && frames != before) frameAt = double(t.nsecsElapsed()) / 1000.0;
            if (!answerAt && answered) answerAt = double(t.nsecsElapsed()) / 1000.0;
        }
        reply->deleteLater();
        toFrame.push_back(frameAt);
        rtt.push_back(answerAt);
    }
    std::sort(toFrame.begin(), toFrame.end());
    std::sort(rtt.begin(), rtt.end());
    state.counters["trigger_to_frame_median_us"] = toFrame[toFrame.size() / 2];
    state.counters["control_rtt_median_us"] = rtt[rtt.size() / 2];
    sub->cancel();
}

// 100 WatchSyncStatus streams on one HTTP/2 connection: the time to open them
// all, then from one mined block until every stream has its frame.
void BM_HundredStreams(benchmark::State &state) {
    Daemon &d = daemon();
    for (auto _ : state) {
        ConnectTransport transport(d.standin->baseUrl(), std::make_shared<Http2Client>());
        d.standin->control("DELETE", "/counters");
        std::vector<int> frames(100, 0);
        std::vector<std::shared_ptr<StreamSubscription>> subs;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 100; ++i) {
            subs.push_back(OrchestratorServiceClient::watchSyncStatus(transport, WatchSyncStatusRequest())
                               .listen([&frames, i](const WatchSyncStatusResponse &) { ++frames[size_t(i)]; },
                                       [](std::exception_ptr) {}, [] {}));
        }
        pollUntil([&] { return std::all_of(frames.begin(), frames.end(), [](int f) { return f > 0; }); }, 10'000);
        state.counters["open_all_ms"] = double(t.nsecsElapsed()) / 1e6;
        const std::vector<int> before = frames;
        t.start();
        d.standin->post(QStringLiteral("/state/sync/mine"), {{"count", 1}});
        pollUntil([&] {
            for (size_t i = 0; i < frames.size(); ++i)
                if (frames[i] == before[i]) return false;
            return true;
        }, 10'000);
        state.counters["fanout_all_ms"] = double(t.nsecsElapsed()) / 1e6;
        state.counters["tcp_connections"] = d.standin->counters()["tcpConnections"].get<double>();
        for (auto &s : subs) s->cancel();
    }
}

} // namespace

BENCHMARK(BM_Unary_Http1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unary_Libcurl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unary_Curl)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unary_Http2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamFrameLatency)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredStreams)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    daemon().standin.reset();
    return 0;
}
