/*
 * Translates Connect codes to their protocol names and back through one table, and builds the text
 * of a ConnectError from the same names.
 */
#include "core/rpcs/transport/ConnectError.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ConnectCode, const char *>, 16> kCodeNames{{
    {ConnectCode::canceled, "canceled"},
    {ConnectCode::unknown, "unknown"},
    {ConnectCode::invalidArgument, "invalid_argument"},
    {ConnectCode::deadlineExceeded, "deadline_exceeded"},
    {ConnectCode::notFound, "not_found"},
    {ConnectCode::alreadyExists, "already_exists"},
    {ConnectCode::permissionDenied, "permission_denied"},
    {ConnectCode::resourceExhausted, "resource_exhausted"},
    {ConnectCode::failedPrecondition, "failed_precondition"},
    {ConnectCode::aborted, "aborted"},
    {ConnectCode::outOfRange, "out_of_range"},
    {ConnectCode::unimplemented, "unimplemented"},
    {ConnectCode::internal, "internal"},
    {ConnectCode::unavailable, "unavailable"},
    {ConnectCode::dataLoss, "data_loss"},
    {ConnectCode::unauthenticated, "unauthenticated"},
}};

// notFound with "no session" reads "[not_found] no session".
QString textOf(ConnectCode code, const QString &message) {
    const QString head = QLatin1Char('[') + connectCodeName(code) + QLatin1Char(']');
    return message.isEmpty() ? head : head + QLatin1Char(' ') + message;
}

} // namespace

QString connectCodeName(ConnectCode code) {
    for (const auto &[c, name] : kCodeNames)
        if (c == code) return QString::fromLatin1(name);
    // Reached only by a value cast to the enum from outside its range, as the table covers every
    // enumerator.
    return QStringLiteral("unknown");
}

std::optional<ConnectCode> connectCodeFromName(const QString &name) {
    // The match is exact and case-sensitive: "Not_Found" gives nothing.
    for (const auto &[c, n] : kCodeNames)
        if (name == QLatin1String(n)) return c;
    return std::nullopt;
}

// The base class is initialised before the members, so textOf() reads the message before it is
// moved into message_.
ConnectError::ConnectError(ConnectCode code, QString message)
    : std::runtime_error(textOf(code, message).toStdString()), code_(code), message_(std::move(message)) {}

QString ConnectError::toString() const { return textOf(code_, message_); }
