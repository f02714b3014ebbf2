/*
 * Words the error for an expired time limit; dividing by 1000.0 keeps fractions, so 1500 gives
 * "1.5 s".
 */
#include "core/rpcs/transport/TaskTimeLimit.h"

QString noAnswerWithin(int limitMs) { return QStringLiteral("no answer within %1 s").arg(limitMs / 1000.0); }

ConnectError noAnswerError(const QString &what, int limitMs) {
    return ConnectError(ConnectCode::deadlineExceeded, what + QStringLiteral(": ") + noAnswerWithin(limitMs));
}
