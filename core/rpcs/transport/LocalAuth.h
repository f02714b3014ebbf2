#pragma once

#include "core/rpcs/transport/ConnectCall.h"

#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class HttpClient;

// The daemon's bearer token, read from <Dorvane folder>/.auth.cookie (this
// program only reads that file) and cached until the daemon rejects it.
class LocalAuth {
public:
    // The failure of every call while the cookie holds more than 4 KiB or
    // bytes that are not visible ASCII: such a token is never sent.
    static constexpr const char *kMalformedText = "the daemon's credentials file is malformed";

    static void configure(const QString &folder);
    // The cached token, else the file's (cached only when one was found).
    // Throws FormatError(kMalformedText) for a malformed cookie.
    static QCoro::Task<std::optional<QString>> token();
    static void invalidate();

    // A Connect error "unauthenticated" whose message ends with "token invalid".
    static bool isTokenRejected(const std::exception_ptr &error);
    static bool isTokenRejected(const std::exception &error);

    // Adds the token to every call; after a rejected token it re-reads the
    // file and, for a unary call only, sends once more when the token changed.
    static QCoro::Task<ConnectReply> interceptor(ConnectCall call, ConnectNext next);

    // POSTs JSON text with the token; retries once after a rejected token.
    // Only transport failures throw; an HTTP error status is returned.
    static QCoro::Task<HttpResponse> postJsonWithAuth(QUrl uri, QByteArray body);
    static bool isTokenRejectedHttpResponse(int status, const QByteArray &body);

    // Tests hand postJsonWithAuth their own HTTP client; null restores the default.
    static void setHttpClientFactory(std::function<std::shared_ptr<HttpClient>()> factory);

private:
    static std::optional<QString> read();
    static QCoro::Task<HttpResponse> postJsonOnce(std::shared_ptr<HttpClient> client, QUrl uri, QByteArray body);
};
