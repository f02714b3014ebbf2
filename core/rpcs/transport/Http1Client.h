#pragma once

#include "core/rpcs/transport/HttpClient.h"

#include <memory>

class CurlMulti;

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

    // Shared with the exchanges, which may outlive the client: the connections
    // close once the client is closed (or gone) and the last call has ended.
    struct Pool {
        Options options;
        std::shared_ptr<CurlMulti> multi;
        int inFlight = 0;
        bool closed = false;
        void callEnded();
        void closeNow();
    };

private:
    std::shared_ptr<Pool> pool_;
};
