/*
 * Hashes a byte array in one go and returns the digest as text, 64 characters for either
 * algorithm.
 */
#include "core/utils/Hashing.h"

#include <QCryptographicHash>

#include <blake3.h>

QString blake3Hex(const QByteArray &bytes) {
    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    blake3_hasher_update(&hasher, bytes.constData(), size_t(bytes.size()));
    // Left uninitialized because finalize fills all BLAKE3_OUT_LEN bytes.
    QByteArray out(BLAKE3_OUT_LEN, Qt::Uninitialized);
    blake3_hasher_finalize(&hasher, reinterpret_cast<uint8_t *>(out.data()), size_t(out.size()));
    return QString::fromLatin1(out.toHex());
}

QString sha256Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
