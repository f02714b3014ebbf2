/*
 * Collects the services that must reset when the layer-1 network changes and resets them one after
 * another. Members join as objects or as resolvers, which are not called until clearAll() runs and
 * so can stand for services created later. A member or resolver that throws is logged and the
 * remaining ones still get their turn.
 */
#include "core/providers/network/NetworkScopedRegistry.h"

#include "core/utils/Logger.h"

#include <cstdlib>
#include <cxxabi.h>

namespace {
struct Member {
    QString name;
    std::shared_ptr<NetworkScoped> scoped;
};
} // namespace

std::shared_ptr<NetworkScopedRegistry> NetworkScopedRegistry::shared() {
    // An existing registration is kept, so on later calls the new instance is dropped and the
    // lookup below returns the first one.
    locator().registerSingleton<NetworkScopedRegistry>(std::make_shared<NetworkScopedRegistry>());
    return locator().get<NetworkScopedRegistry>();
}

void NetworkScopedRegistry::enrol(std::shared_ptr<NetworkScoped> member) {
    if (member) enrolled_.push_back(std::move(member));
}

void NetworkScopedRegistry::enrolLazyResolver(Resolver resolve) { lazy_.push_back(std::move(resolve)); }

QString NetworkScopedRegistry::demangledTypeName(const std::type_info &type) {
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString out = QString::fromUtf8(status == 0 && name ? name : type.name());
    // __cxa_demangle allocates its result with malloc, so it is released with free, which also
    // accepts the null of a failed call; the raw type name is used in that case.
    std::free(name);
    return out;
}

QCoro::Task<void> NetworkScopedRegistry::clearAll() {
    // Everything is copied before the first await: the registry may be
    // dropped while members reset.
    std::vector<Member> members;
    for (const auto &m : enrolled_) members.push_back({demangledTypeName(typeid(*m)), m});
    for (const Resolver &resolve : lazy_) {
        try {
            auto resolved = resolve();
            // Braced initializers are evaluated left to right, so the type name is read before the
            // pointer is moved away. A resolver that returns null is skipped.
            if (resolved) members.push_back({demangledTypeName(typeid(*resolved)), std::move(resolved)});
        } catch (...) {
            Logger::fromLocator()->e(QStringLiteral("could not resolve a network-scoped provider: ") +
                                     LogError(std::current_exception()).text);
        }
    }
    for (Member &m : members) {
        try {
            // Awaited inside the loop, so each reset finishes or fails before the next begins, in
            // the order enrolled objects first, then resolved ones.
            co_await m.scoped->onNetworkChanged();
        } catch (...) {
            Logger::fromLocator()->e(QStringLiteral("network reset failed for ") + m.name + QStringLiteral(": ") +
                                     LogError(std::current_exception()).text);
        }
    }
}
