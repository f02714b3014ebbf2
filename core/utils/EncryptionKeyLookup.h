#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// An asset holder's record as the messaging page knows it.
struct EncryptionKeyRecord {
    QString hash; // lower-case hex BLAKE3 of the asset name
    std::optional<QString> encryptionPubkey;
};

// Turns what the user typed, an asset name or an asset hash, into the
// holder's encryption key. A name is recognised by its BLAKE3 hash; then
// onHashMatch gets the trimmed name so the caller can remember it for the hash.
std::optional<QString> resolveEncryptionPubkey(const QString &input, const QList<EncryptionKeyRecord> &records,
                                               const std::function<void(const QString &name)> &onHashMatch);
