#pragma once

#include <QString>

// The deposit address form of BIP300 sidechains: "s<slot>_<address>_" and the
// first six hexadecimal digits of that text's SHA-256, as a checksum.
QString formatDepositAddress(const QString &address, int slot);
