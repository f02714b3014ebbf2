#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the folder rules and the enforcer client read of the enforcer
// configuration provider, which implements this and is registered under this
// type as well. May be missing.
class EnforcerConfSource {
public:
    virtual ~EnforcerConfSource() = default;

    // A setting of the current enforcer configuration; nothing while none is
    // loaded or the key is not set (an empty value is a value).
    virtual std::optional<QString> getSetting(const QString &key) const = 0;
    // The enforcer's command line from the current configuration, in its key
    // order; empty while none is loaded.
    virtual QStringList getCliArgs() const = 0;
};
