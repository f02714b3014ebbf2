#pragma once

#include "core/rpcs/HttpClient.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// Keep-alive HTTP/1.1 over Qt's network access manager. Each client has its own
// manager, and so its own connections (Qt opens up to six per host and queues
// the rest). Connections idle for 300 s are closed; opening one gives up after 30 s.
class Http1Client : public HttpClient {
public:
    static constexpr int kIdleTimeoutSeconds = 300;
    static constexpr int kConnectTimeoutMs = 30'000;

    Http1Client();
    ~Http1Client() override;

    std::shared_ptr<HttpExchange> start(HttpRequest request) override;
    void close() override;

    // Shared with the exchanges, which may outlive the client: the manager
    // goes once the client is closed (or gone) and the last call has ended.
    struct Shared {
        QPointer<QNetworkAccessManager> manager;
        int inFlight = 0;
        bool closed = false;
        void callEnded();
        void closeNow();
    };

private:
    std::shared_ptr<Shared> shared_;
};
