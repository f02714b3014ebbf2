#pragma once

#include <QByteArray>
#include <QString>

// Lower-case hexadecimal digests.
QString blake3Hex(const QByteArray &bytes); // 32-byte output
QString sha256Hex(const QByteArray &bytes);
