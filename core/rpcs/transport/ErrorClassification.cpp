/*
 * Reduces an error to its text, lower-cases that and searches it for fixed phrases; the lists
 * overlap but differ, so one error can pass one test and fail another. A null exception_ptr reads
 * as empty text, which matches no phrase. The boot test looks at a TransportError's type first and
 * at the phrases only when that does not settle it. Log lines take a separate path, through two
 * patterns that strip them for display.
 */
#include "core/rpcs/transport/ErrorClassification.h"

#include "core/rpcs/transport/ConnectError.h"
#include "core/rpcs/transport/TransportError.h"

#include <QRegularExpression>

namespace {

// Entries must be lower case, since only the text is lower-cased before the search: "Connection
// refused (...)" matches the first one, but an entry with a capital would never match.
constexpr const char *kExpectedBootPhrases[] = {
    "connection refused",
    "connection reset",
    "connection closed",
    "connection is being forcefully terminated",
    "connection attempt cancelled",
    "does not accept connections",
    "protocol_error",
    "http/2 connection is finishing",
    "[unavailable]",
    "unable to connect to bitcoin core",
    "unable to connect to enforcer",
    "dial tcp",
    "rpc error -28",
    "loading block index",
    "loading banlist",
    "verifying blocks",
    "loading wallet",
    "rescanning",
    "loading p2p addresses",
};

constexpr const char *kTransportPhrases[] = {
    "http/2 connection is finishing",
    "connection closed",
    "stream closed",
    "connection is being forcefully terminated",
    "protocol_error",
    "_cancreatenewstream",
    "socketexception",
};

// Narrower than the list above: a text whose only match is "protocol_error" or "socketexception"
// means a dead transport but does not call for new HTTP clients.
constexpr const char *kHttp2ConnectionPhrases[] = {
    "http/2 connection is finishing",
    "connection closed",
    "stream closed",
    "connection is being forcefully terminated",
    "_cancreatenewstream",
};

} // namespace

QString errorText(const std::exception &error) { return QString::fromUtf8(error.what()); }

QString errorText(const std::exception_ptr &error) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        // Something thrown that is not a std::exception has no what() to read.
        return QStringLiteral("unknown error");
    }
}

bool containsAnyPhrase(const QString &text, std::span<const char *const> phrases) {
    const QString lower = text.toLower();
    for (const char *phrase : phrases)
        if (lower.contains(QLatin1String(phrase))) return true;
    return false;
}

std::span<const char *const> expectedBootPhrases() { return kExpectedBootPhrases; }
std::span<const char *const> transportPhrases() { return kTransportPhrases; }
std::span<const char *const> http2ConnectionPhrases() { return kHttp2ConnectionPhrases; }

bool isExpectedBootError(const std::exception &error) {
    // A call we held back from a port that is not our daemon's: as a daemon on its way up.
    if (const auto *t = dynamic_cast<const TransportError *>(&error); t && t->isRefusal()) return true;
    return containsAnyPhrase(errorText(error), kExpectedBootPhrases);
}

bool isExpectedBootError(const std::exception_ptr &error) {
    if (TransportError::kindOf(error) != TransportError::Kind::failure) return true;
    return containsAnyPhrase(errorText(error), kExpectedBootPhrases);
}

bool defaultIsTransportError(const std::exception_ptr &error) {
    return containsAnyPhrase(errorText(error), kTransportPhrases);
}

bool isHttp2ConnectionError(const std::exception_ptr &error) {
    return containsAnyPhrase(errorText(error), kHttp2ConnectionPhrases);
}

QString extractConnectException(const std::exception_ptr &error) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const ConnectError &e) {
        return e.message().isEmpty() ? e.toString() : e.message();
    } catch (...) {
        return errorText(error);
    }
}

QString prettifyLogMessage(const QString &line) {
    static const QRegularExpression ansi(QStringLiteral("\\x1B\\[[0-9;]*m"));
    // "." of the daemons' pattern stops at any line terminator and "$" is the
    // end of the text, so a text of several lines never matches.
    static const QRegularExpression daemonLine(
        QStringLiteral("^\\d{2,4}-\\d{2}-\\d{2}T[\\d:.]+Z\\s+\\w+\\s+[^\\n\\r\\x{2028}\\x{2029}]*?:\\d+:\\s*"
                       "([^\\n\\r\\x{2028}\\x{2029}]+)\\z"));
    QString text = line;
    // Before the match, as a colour sequence ahead of the timestamp would defeat the "^" anchor.
    text.remove(ansi);
    // "2024-05-01T10:00:00Z INFO app::main:42: 'ready'" captures "'ready'" and ends as "ready".
    // The prefix stops at the first ":digits:", so a later one stays in the message.
    const auto match = daemonLine.match(text);
    if (!match.hasMatch()) return text;
    QString message = match.captured(1).trimmed();
    // A lone quote both starts and ends the message; the size test keeps it as it is.
    if (message.size() >= 2 && message.startsWith(QLatin1Char('\'')) && message.endsWith(QLatin1Char('\'')))
        message = message.mid(1, message.size() - 2);
    return message;
}
