/*
 * Builds the body first, then hashes it, trailing underscore included, for the six checksum
 * digits.
 */
#include "core/utils/DepositAddress.h"

#include "core/utils/Hashing.h"

QString formatDepositAddress(const QString &address, int slot) {
    const QString body = QLatin1Char('s') + QString::number(slot) + QLatin1Char('_') + address + QLatin1Char('_');
    return body + sha256Hex(body.toUtf8()).left(6);
}
