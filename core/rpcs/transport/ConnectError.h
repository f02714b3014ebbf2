#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// The error codes of the Connect protocol, numbered as on the wire (the gRPC
// numbering that Connect shares).
enum class ConnectCode {
    canceled = 1,
    unknown = 2,
    invalidArgument = 3,
    deadlineExceeded = 4,
    notFound = 5,
    alreadyExists = 6,
    permissionDenied = 7,
    resourceExhausted = 8,
    failedPrecondition = 9,
    aborted = 10,
    outOfRange = 11,
    unimplemented = 12,
    internal = 13,
    unavailable = 14,
    dataLoss = 15,
    unauthenticated = 16,
};

// The protocol's name of a code: "invalid_argument", "unavailable", …
QString connectCodeName(ConnectCode code);
// The code a protocol name stands for, or nothing for a name the protocol does not define.
std::optional<ConnectCode> connectCodeFromName(const QString &name);

// A failed Connect call: a code and the server's (or transport's) message.
// Its text, what() and toString(), is "[code] message", or "[code]" when the
// message is empty; the failure classification reads that text.
class ConnectError : public std::runtime_error {
public:
    ConnectError(ConnectCode code, QString message);

    ConnectCode code() const { return code_; }
    const QString &message() const { return message_; }
    QString codeName() const { return connectCodeName(code_); }
    QString toString() const;

private:
    ConnectCode code_;
    QString message_;
};
