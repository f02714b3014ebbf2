#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QUrl>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

// A plain GET to a public endpoint over HTTPS with the server's certificate
// verified against the given trust (the system's by default). Any other
// scheme is refused before a connection is made, and a redirect may never
// leave HTTPS.
class HttpsGet {
public:
    struct Options {
        // Unset: the system's, read at the fetch on a pool thread, as loading
        // it sets up TLS (some milliseconds) that a program start need not wait for.
        std::optional<QSslConfiguration> tls;
        int timeLimitMs = 60'000;
        qint64 maxBodyBytes = 8 * 1024 * 1024;
    };
    struct Reply {
        int status = 0;
        QByteArray body;
    };
    // The connection failed, the time limit passed or the body was too large.
    class Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Any HTTP status is a reply; only a failed exchange throws (Failure), and
    // a URL that is not https throws std::invalid_argument.
    static QCoro::Task<Reply> fetch(QUrl url, Options options);
    static QCoro::Task<Reply> fetch(QUrl url) { return fetch(std::move(url), Options()); }

    // Closes the connections the fetches keep open for the next one (the
    // network thread holds them until its manager goes): before the program
    // ends, so that none is still open with its peer when the thread stops.
    static void closeKeptConnections();
};
