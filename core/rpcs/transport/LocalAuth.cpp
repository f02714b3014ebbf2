#include "core/rpcs/transport/LocalAuth.h"

#include "core/rpcs/transport/ConnectCodec.h"
#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/HttpClients.h"
#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "core/utils/Logger.h"
#include "core/utils/RegularFile.h"
#include "core/utils/SecretRedaction.h"

#include <QDir>
#include <algorithm>

#include <nlohmann/json.hpp>

namespace {
std::optional<QString> g_path;
std::optional<QString> g_token;
std::function<std::shared_ptr<HttpClient>()> g_clientFactory;
// What was last said about a cookie that is not a file, so a request loop
// does not repeat it.
QString g_lastReported;

// Tokens are a few dozen characters; a larger file is not the daemon's.
constexpr qint64 kMaxCookieBytes = 4 * 1024;

// Everything that goes into the header line must be visible ASCII or a
// blank: a line break or control byte would change the request itself.
bool isHeaderSafe(const QByteArray &token) {
    return std::all_of(token.begin(), token.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) <= 0x7e; });
}

QByteArray bearer(const QString &token) {
    // Every call sends the same few dozen bytes until the token changes.
    static QString lastToken;
    static QByteArray lastValue;
    if (token != lastToken || lastValue.isEmpty()) {
        lastToken = token;
        lastValue = "Bearer " + token.toUtf8();
    }
    return lastValue;
}
} // namespace

void LocalAuth::configure(const QString &folder) {
    g_path = QDir(folder).filePath(QStringLiteral(".auth.cookie"));
    g_token.reset();
}

std::optional<QString> LocalAuth::read() {
    if (!g_path) return std::nullopt;
    const RegularFileRead file = RegularFileRead::read(*g_path, kMaxCookieBytes);
    if (file.outcome == RegularFileRead::Outcome::TooLarge) throw FormatError(kMalformedText);
    if (file.outcome == RegularFileRead::Outcome::NotRegular) {
        const QString why = file.reason(*g_path, kMaxCookieBytes);
        if (why != g_lastReported) Logger::fromLocator()->w(QStringLiteral("LocalAuth: no token: ") + why);
        g_lastReported = why;
    }
    if (!file.ok()) return std::nullopt;
    g_lastReported.clear();
    const QByteArray token = file.bytes.trimmed();
    if (token.isEmpty()) return std::nullopt;
    if (!isHeaderSafe(token)) throw FormatError(kMalformedText);
    // A daemon's error text may quote the token back; the log never shows it.
    rememberSecretValue(QString::fromLatin1(token));
    return QString::fromLatin1(token);
}

QCoro::Task<std::optional<QString>> LocalAuth::token() {
    // A copy: QCoro 0.8 moves from an lvalue given to co_return.
    if (g_token) co_return std::optional<QString>(*g_token);
    auto read = LocalAuth::read();
    if (read) g_token = read;
    co_return read;
}

void LocalAuth::invalidate() { g_token.reset(); }

bool LocalAuth::isTokenRejected(const std::exception &error) {
    const auto *e = dynamic_cast<const ConnectError *>(&error);
    return e && e->code() == ConnectCode::unauthenticated && e->message().endsWith(QLatin1String("token invalid"));
}

bool LocalAuth::isTokenRejected(const std::exception_ptr &error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return isTokenRejected(e);
    } catch (...) {
        return false;
    }
}

QCoro::Task<ConnectReply> LocalAuth::interceptor(ConnectCall call, ConnectNext next) {
    // A cached token, the common case, needs no coroutine of its own.
    std::optional<QString> used = g_token;
    if (!used) used = co_await token();
    if (used) call.headers.set(QByteArrayLiteral("authorization"), bearer(*used));
    std::exception_ptr first;
    try {
        co_return co_await next(call);
    } catch (...) {
        first = std::current_exception();
    }
    if (!isTokenRejected(first)) std::rethrow_exception(first);
    invalidate();
    const std::optional<QString> fresh = co_await token();
    // Streams are never resent here: their supervisor reconnects them.
    if (!call.isStream && fresh && fresh != used) {
        call.headers.set("authorization", bearer(*fresh));
        co_return co_await next(call);
    }
    std::rethrow_exception(first);
}

bool LocalAuth::isTokenRejectedHttpResponse(int status, const QByteArray &body) {
    if (status != 401) return false;
    const QByteArray trimmed = body.trimmed();
    if (trimmed == "token invalid") return true;
    const auto parsed = JsonText::tryParse(std::string_view(trimmed.constData(), size_t(trimmed.size())),
                                           ConnectCodec::kMaxMessageBytes);
    if (!parsed) return trimmed.endsWith("token invalid");
    if (!parsed->is_object()) return false;
    auto code = parsed->find("code");
    if (code == parsed->end() || !code->is_string() || code->get_ref<const std::string &>() != "unauthenticated")
        return false;
    auto message = parsed->find("message");
    return message != parsed->end() && message->is_string() &&
           message->get_ref<const std::string &>() == "token invalid";
}

void LocalAuth::setHttpClientFactory(std::function<std::shared_ptr<HttpClient>()> factory) {
    g_clientFactory = std::move(factory);
}

QCoro::Task<HttpResponse> LocalAuth::postJsonOnce(std::shared_ptr<HttpClient> client, QUrl uri, QByteArray body) {
    const std::optional<QString> t = co_await token();
    HttpRequest request;
    request.url = uri;
    request.headers.set("content-type", "application/json; charset=utf-8");
    if (t) request.headers.set("authorization", bearer(*t));
    request.body = body;
    co_return co_await HttpExchange::readAll(client->start(request));
}

QCoro::Task<HttpResponse> LocalAuth::postJsonWithAuth(QUrl uri, QByteArray body) {
    // Through the daemon's gate like every other call: the token goes only to our daemon.
    std::shared_ptr<HttpClient> client = g_clientFactory ? g_clientFactory() : closableUnaryHttpClient();
    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await postJsonOnce(client, uri, body);
        if (isTokenRejectedHttpResponse(response.status, response.body)) {
            invalidate();
            response = co_await postJsonOnce(client, uri, body);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    client->close();
    if (failure) std::rethrow_exception(failure);
    co_return response;
}
