#include "core/rpcs/TaskTimeLimit.h"

QString tasktimelimit_detail::limitText(const QString &what, int limitMs) {
    const QString amount = limitMs % 1000 == 0 ? QString::number(limitMs / 1000) + QStringLiteral(" s")
                                               : QString::number(limitMs) + QStringLiteral(" ms");
    return what + QStringLiteral(" did not answer within ") + amount;
}
