#pragma once

#include "core/providers/network/NetworkScoped.h"
#include "core/utils/ServiceLocator.h"

#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

// The services reset after the layer-1 network changed: members enrolled as
// objects, then members enrolled by type, looked up only when a reset runs so
// that a lazily registered provider is built only when something used it.
// One per process, kept in the service locator (shared()), so a test's
// locator reset also forgets every enrolment.
class NetworkScopedRegistry {
public:
    using Resolver = std::function<std::shared_ptr<NetworkScoped>()>;

    virtual ~NetworkScopedRegistry() = default;

    // The registered registry; a new one is registered when none is.
    static std::shared_ptr<NetworkScopedRegistry> shared();

    void enrol(std::shared_ptr<NetworkScoped> member);
    // Adds a member that is looked up only at the next reset.
    virtual void enrolLazyResolver(Resolver resolve);

    // T, looked up in the service locator at the next reset. Meant to be
    // called once, where T is registered lazily.
    template <class T>
    void enrolLazy() {
        enrolLazyResolver([] { return std::shared_ptr<NetworkScoped>(locator().get<T>()); });
    }

    // Resets the enrolled members, then the resolved ones, one after the
    // other in enrolment order. A member that cannot be resolved or whose
    // reset fails is logged (when a logger is registered) and skipped; the
    // call itself never fails.
    QCoro::Task<void> clearAll();

    static QString demangledTypeName(const std::type_info &type);

private:
    std::vector<std::shared_ptr<NetworkScoped>> enrolled_;
    std::vector<Resolver> lazy_;
};
