#pragma once

#include "core/rpcs/transport/HttpClient.h"

#include <memory>

class CurlMulti;
struct curl_slist;

// Keep-alive HTTP/1.1 on libcurl's multi interface, driven by the event loop.
// Connections are reused while idle for up to 300 s; opening one gives up
// after 30 s; Nagle is off. An answer counts only once read to its declared
// end. Curl sends a request again by itself only when a reused idle connection
// turns out closed before any byte of the answer arrived. Every connection to
// a daemon on this machine is checked to end at a socket of this user before
// the first request on it (DaemonOwner).
class Http1Client : public HttpClient {
public:
    struct Options {
        int connectTimeoutMs = 30'000;
        int idleTimeoutSeconds = 300;
    };

    Http1Client() : Http1Client(Options()) {}
    explicit Http1Client(Options options);
    ~Http1Client() override;

    std::shared_ptr<HttpExchange> start(HttpRequest request) override;
    void close() override;
    // The most answer bytes its calls took in one turn of the event loop.
    size_t largestTurnBytes() const;

    // Shared with the exchanges, which may outlive the client: the connections
    // close once the client is closed (or gone) and the last call has ended.
    struct Pool {
        Options options;
        std::shared_ptr<CurlMulti> multi;
        int inFlight = 0;
        bool closed = false;
        // Curl's list of the last request's header lines: the calls of a
        // transport send the same headers, so the next one reuses it.
        QList<QPair<QByteArray, QByteArray>> headerFields;
        std::shared_ptr<curl_slist> headerList;
        std::shared_ptr<curl_slist> headerListFor(const HttpHeaders &headers);
        void callEnded();
        void closeNow();
    };

private:
    std::shared_ptr<Pool> pool_;
};
