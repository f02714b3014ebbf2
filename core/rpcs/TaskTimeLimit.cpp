#include "core/rpcs/TaskTimeLimit.h"

// Worded as the transport interceptor words its own limit.
QString tasktimelimit_detail::limitText(const QString &what, int limitMs) {
    return what + QStringLiteral(": no answer within %1 s").arg(limitMs / 1000.0);
}
