#pragma once

#include "core/providers/NetworkScoped.h"
#include "core/utils/ServiceLocator.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>

// The list of services reset on a network switch. The state layer's registry
// implements this and is registered under this type; enrolling is how
// providers of lower layers join it.
class NetworkScopedRegistry {
public:
    using Resolver = std::function<std::shared_ptr<NetworkScoped>()>;

    virtual ~NetworkScopedRegistry() = default;

    // Adds a member that is looked up only at the next reset; typeName names
    // it in log lines.
    virtual void enrolLazyResolver(const QString &typeName, Resolver resolve) = 0;

    // T, looked up in the service locator at the next reset.
    template <class T>
    void enrolLazy() {
        enrolLazyResolver(QString::fromLatin1(typeid(T).name()),
                          [] { return std::shared_ptr<NetworkScoped>(locator().get<T>()); });
    }
};
