// Round trips and stream delivery against the stand-in daemon over loopback.
//   build/bench/transports_bench
// Unary: 10,000 sequential GetSyncStatus calls on one keep-alive connection, by
// our HTTP/1.1 transport, by libcurl in this process (a blocking easy-handle
// loop, the same POST) and by the curl command, taking turns in rounds; and by
// our HTTP/2 transport. Median and p99 each, and the CPU time per call of the
// client (the stand-in's own time excluded).
// Streams: trigger-to-frame latency of WatchSyncStatus, and 100 concurrent
// streams on one connection.
#include "core/rpcs/clients/OrchestratorServiceClient.h"
#include "core/rpcs/transport/Http1Client.h"
#include "core/rpcs/transport/Http2Client.h"
#include "core/rpcs/transport/LocalAuth.h"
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

double median(std::vector<double> &us) {
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}
double p99(std::vector<double> &us) {
    std::sort(us.begin(), us.end());
    return us[std::min(us.size() - 1, us.size() * 99 / 100)];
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

// One client's calls: their times, and the CPU time they cost the client.
struct Sample {
    std::vector<double> us;
    double cpuUs = 0;

    void report(benchmark::State &state, const std::string &prefix) {
        const double calls = double(us.size());
        state.counters[prefix + "median_us"] = median(us);
        state.counters[prefix + "p99_us"] = p99(us);
        state.counters[prefix + "cpu_us_per_call"] = cpuUs / calls;
    }
};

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

void ours(const ConnectTransport &transport, int n, Sample &into) {
    const double before = processCpuUs();
    const std::vector<double> us = awaitTask(sequentialCalls(transport, n), 600'000);
    into.cpuUs += processCpuUs() - before;
    into.us.insert(into.us.end(), us.begin(), us.end());
}

size_t keep(char *data, size_t size, size_t count, void *into) {
    static_cast<QByteArray *>(into)->append(data, qsizetype(size * count));
    return size * count;
}

// libcurl's own keep-alive loop: one easy handle, the same POST, blocking.
// Like any caller of an RPC it keeps the answer's body and checks its status
// and content type, as our transport does, and decodes no further.
class LibcurlLoop {
public:
    explicit LibcurlLoop(Daemon &d) {
        url_ = (d.standin->baseUrl() + kSyncPath).toUtf8();
        const QByteArray auth = "authorization: Bearer " + d.standin->token().toUtf8();
        for (const char *h : {"content-type: application/proto", "connect-protocol-version: 1", "Expect:", "Accept:"})
            headers_ = curl_slist_append(headers_, h);
        headers_ = curl_slist_append(headers_, auth.constData());
        easy_ = curl_easy_init();
        curl_easy_setopt(easy_, CURLOPT_URL, url_.constData());
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &keep);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
    }
    ~LibcurlLoop() {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }
    bool run(int n, Sample &into) {
        QElapsedTimer t;
        const double before = processCpuUs();
        for (int i = 0; i < n; ++i) {
            t.start();
            body_.clear();
            if (curl_easy_perform(easy_) != CURLE_OK || !answered()) return false;
            into.us.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
        into.cpuUs += processCpuUs() - before;
        return true;
    }

private:
    bool answered() const {
        long status = 0;
        const char *type = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type);
        return status == 200 && type && qstricmp(type, "application/proto") == 0;
    }

    QByteArray url_;
    QByteArray body_;
    curl_slist *headers_ = nullptr;
    CURL *easy_ = nullptr;
};

// The curl command with n transfers on one connection: per-transfer times from
// its -w output; its CPU time is the whole process's, start-up included.
// Everything, the token included, goes through a private config file, not argv.
bool curlCommand(Daemon &d, int n, Sample &into, double *connects) {
    QFile config(d.dir.filePath(QStringLiteral("curl.cfg")));
    config.open(QIODevice::WriteOnly | QIODevice::Truncate);
    config.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QByteArray text = "http1.1\nsilent\ndata-binary = \"\"\nheader = \"content-type: application/proto\"\n"
                      "header = \"connect-protocol-version: 1\"\nheader = \"accept-encoding: identity\"\n"
                      "header = \"authorization: Bearer " +
                      d.standin->token().toUtf8() +
                      "\"\n"
                      "write-out = \"%{time_total} %{num_connects}\\n\"\n";
    const QByteArray url = (d.standin->baseUrl() + kSyncPath).toUtf8();
    for (int i = 0; i < n; ++i) text += "url = \"" + url + "\"\noutput = \"/dev/null\"\n";
    config.write(text);
    config.close();
    const double before = childrenCpuUs();
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-K"), config.fileName()});
    const bool ok = curl.waitForFinished(600'000) && curl.exitCode() == 0;
    into.cpuUs += childrenCpuUs() - before;
    config.remove();
    for (const QByteArray &line : curl.readAllStandardOutput().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() != 2) continue;
        into.us.push_back(parts[0].toDouble() * 1e6);
        *connects += parts[1].toDouble();
    }
    return ok;
}

// Our unary call (GetSyncStatus over Http1Client) beside curl keep-alive doing
// the same POST, in rounds of 1,000 calls each in turn, so a machine whose load
// changes while it runs weighs on all three alike: libcurl in this process
// (libcurl_*) and the curl command (curl_cmd_*). Ratios are ours over theirs.
void BM_Unary_Http1VsCurl(benchmark::State &state) {
    constexpr int kRounds = 10;
    constexpr int kPerRound = kCalls / kRounds;
    Daemon &d = daemon();
    ConnectTransport transport(d.standin->baseUrl(), std::make_shared<Http1Client>());
    LibcurlLoop libcurl(d);
    Sample warm;
    ours(transport, 100, warm); // connection open, token cached
    libcurl.run(100, warm);
    d.standin->control("DELETE", "/counters");
    Sample http1, easy, command;
    double commandConnects = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            ours(transport, kPerRound, http1);
            if (!libcurl.run(kPerRound, easy)) state.SkipWithError("a libcurl call failed or was not answered");
            if (!curlCommand(d, kPerRound, command, &commandConnects)) state.SkipWithError("the curl command failed");
        }
    }
    state.counters["calls_each"] = double(http1.us.size());
    http1.report(state, "ours_");
    easy.report(state, "libcurl_");
    command.report(state, "curl_cmd_");
    state.counters["ratio_median_vs_libcurl"] = median(http1.us) / median(easy.us);
    state.counters["ratio_p99_vs_libcurl"] = p99(http1.us) / p99(easy.us);
    state.counters["ratio_median_vs_curl_cmd"] = median(http1.us) / median(command.us);
    state.counters["ratio_p99_vs_curl_cmd"] = p99(http1.us) / p99(command.us);
    // Ours and libcurl each keep one connection; the curl command opens one a round.
    state.counters["tcp_connections"] = d.standin->counters()["tcpConnections"].get<double>();
    state.counters["curl_cmd_connects"] = commandConnects;
}

void BM_Unary_Http2(benchmark::State &state) {
    Daemon &d = daemon();
    ConnectTransport transport(d.standin->baseUrl(), std::make_shared<Http2Client>());
    Sample warm;
    ours(transport, 100, warm);
    d.standin->control("DELETE", "/counters");
    Sample http2;
    for (auto _ : state) ours(transport, kCalls, http2);
    state.counters["calls"] = double(http2.us.size());
    http2.report(state, "");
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
    mine.setRawHeader("Authorization", d.standin->controlAuthorization());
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
        pollUntil(
            [&] {
                for (size_t i = 0; i < frames.size(); ++i)
                    if (frames[i] == before[i]) return false;
                return true;
            },
            10'000);
        state.counters["fanout_all_ms"] = double(t.nsecsElapsed()) / 1e6;
        state.counters["tcp_connections"] = d.standin->counters()["tcpConnections"].get<double>();
        for (auto &s : subs) s->cancel();
    }
}

} // namespace

BENCHMARK(BM_Unary_Http1VsCurl)->Iterations(1)->Unit(benchmark::kMillisecond);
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
