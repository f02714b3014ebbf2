#pragma once

#include "core/rpcs/transport/HttpClient.h"

#include <QHash>
#include <QPointer>

class Http2Connection;

// Cleartext HTTP/2 with one shared connection per origin (scheme, host and
// port). A connection that has not been confirmed by a PING for a while is
// pinged before a new stream goes on it, and replaced when the PING fails.
// Dropping the client leaves its connections to end by their own rules.
class Http2Client : public HttpClient {
public:
    Http2Client();
    ~Http2Client() override;

    std::shared_ptr<HttpExchange> start(HttpRequest request) override;

    // The connection to the URL's origin, if one is open or opening (tests).
    Http2Connection *connectionFor(const QUrl &url) const;

    struct Pool {
        QHash<QString, QPointer<Http2Connection>> connections;
        Http2Connection *connectionFor(const QUrl &url);
        static void place(std::shared_ptr<Pool> pool, const std::shared_ptr<HttpExchange> &exchange,
                          HttpRequest request);
    };

private:
    std::shared_ptr<Pool> pool_;
};
