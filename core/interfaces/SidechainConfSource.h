#pragma once

#include <QString>
#include <optional>

// What the folder rules read of the sidechain node's configuration provider,
// which implements this and is registered under this type as well. May be missing.
class SidechainConfSource {
public:
    virtual ~SidechainConfSource() = default;

    // A setting of the current sidechain configuration; nothing while none is
    // loaded or the key is not set (an empty value is a value).
    virtual std::optional<QString> getSetting(const QString &key) const = 0;
};
