/*
 * Compares the trimmed input's BLAKE3 digest with the records first, then the input itself as a
 * hash in either case.
 */
#include "core/utils/EncryptionKeyLookup.h"

#include "core/utils/Hashing.h"

std::optional<QString> resolveEncryptionPubkey(const QString &input, const QList<EncryptionKeyRecord> &records,
                                               const std::function<void(const QString &name)> &onHashMatch) {
    if (input.isEmpty()) return std::nullopt;
    const QString trimmed = input.trimmed();
    const QString digest = blake3Hex(trimmed.toUtf8());
    for (const auto &record : records) {
        if (record.hash != digest) continue;
        if (onHashMatch) onHashMatch(trimmed);
        // This may be none: a matching record without a key ends the search.
        return record.encryptionPubkey;
    }
    for (const auto &record : records)
        if (record.hash.compare(trimmed, Qt::CaseInsensitive) == 0) return record.encryptionPubkey;
    return std::nullopt;
}
