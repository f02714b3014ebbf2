#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

// Type-keyed registry of the process's services: singletons, lazy singletons,
// factories and aliases. Every registration is skipped when the type is already
// registered, so set-up steps can run twice without replacing live objects.
class ServiceLocator {
public:
    class NotRegistered : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static ServiceLocator &instance();

    template <class T>
    bool isRegistered() const {
        return entries_.count(typeid(T)) > 0;
    }

    // Returns true when the object was registered, false when T already was.
    template <class T>
    bool registerSingleton(std::shared_ptr<T> object) {
        if (isRegistered<T>()) return false;
        Entry e;
        e.instance = std::static_pointer_cast<void>(std::move(object));
        entries_.emplace(typeid(T), std::move(e));
        return true;
    }

    template <class T>
    bool registerLazySingleton(std::function<std::shared_ptr<T>()> create) {
        if (isRegistered<T>()) return false;
        Entry e;
        e.lazy = [create = std::move(create)]() { return std::static_pointer_cast<void>(create()); };
        entries_.emplace(typeid(T), std::move(e));
        return true;
    }

    // A new object on every lookup.
    template <class T>
    bool registerFactory(std::function<std::shared_ptr<T>()> create) {
        if (isRegistered<T>()) return false;
        Entry e;
        e.factory = [create = std::move(create)]() { return std::static_pointer_cast<void>(create()); };
        entries_.emplace(typeid(T), std::move(e));
        return true;
    }

    // Looking up Alias gives the object registered under Impl (Impl derives from Alias).
    template <class Alias, class Impl>
    bool registerAlias() {
        if (isRegistered<Alias>()) return false;
        Entry e;
        e.factory = [this]() {
            std::shared_ptr<Alias> p = get<Impl>();
            return std::static_pointer_cast<void>(p);
        };
        entries_.emplace(typeid(Alias), std::move(e));
        return true;
    }

    template <class T>
    std::shared_ptr<T> get() {
        auto p = maybeGet<T>();
        if (!p) throw NotRegistered(std::string("not registered in the service locator: ") + typeid(T).name());
        return p;
    }

    template <class T>
    std::shared_ptr<T> maybeGet() {
        auto it = entries_.find(typeid(T));
        if (it == entries_.end()) return nullptr;
        Entry &e = it->second;
        if (e.instance) return std::static_pointer_cast<T>(e.instance);
        if (e.lazy) {
            auto created = e.lazy();
            // The creator may have looked other types up and rehashed the map.
            auto again = entries_.find(typeid(T));
            if (again != entries_.end()) {
                again->second.instance = created;
                again->second.lazy = nullptr;
            }
            return std::static_pointer_cast<T>(created);
        }
        if (e.factory) return std::static_pointer_cast<T>(e.factory());
        return nullptr;
    }

    template <class T>
    void unregister() {
        entries_.erase(typeid(T));
    }

    // Drops every registration (tests).
    void reset();

private:
    struct Entry {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> lazy;
        std::function<std::shared_ptr<void>()> factory;
    };
    std::unordered_map<std::type_index, Entry> entries_;
};

inline ServiceLocator &locator() { return ServiceLocator::instance(); }
