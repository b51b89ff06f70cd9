/*
 * Stores services of unrelated types in one map by erasing them to shared_ptr<void> and keying
 * them by type_index. The templates are the typed edge: registration erases the type, and lookup
 * casts back to the type that formed the key. Registration must come before lookup, but lazy
 * services may be registered in any order among themselves.
 */
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace lumora {

// Process-wide map from type to instance. Lazy singletons are built on their first lookup;
// looking up a type nobody registered is a programming error and throws.
class ServiceRegistry {
public:
    static ServiceRegistry& instance();

    template <class T> void registerSingleton(std::shared_ptr<T> object) {
        Entry& e = add(typeid(T), typeName<T>());
        e.object = std::move(object);
    }

    template <class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>(ServiceRegistry&)> factory) {
        Entry& e = add(typeid(T), typeName<T>());
        // Wraps the typed factory so that all entries share one signature; the erased pointer
        // still carries the deleter of the real type.
        e.factory = [f = std::move(factory)](ServiceRegistry& r) -> std::shared_ptr<void> {
            return f(r);
        };
    }

    // The reference shares no ownership; use getShared when the object must outlive a reset.
    template <class T> T& get() { return *std::static_pointer_cast<T>(resolve(typeid(T))); }
    template <class T> std::shared_ptr<T> getShared() {
        return std::static_pointer_cast<T>(resolve(typeid(T)));
    }
    template <class T> bool isRegistered() const { return entries_.count(typeid(T)) != 0; }
    // Checks without building, unlike get.
    template <class T> bool isCreated() const {
        auto it = entries_.find(typeid(T));
        return it != entries_.end() && it->second.object != nullptr;
    }

    // Type names in registration order.
    const std::vector<QString>& registrationOrder() const { return order_; }
    void reset();

private:
    struct Entry {
        // Null until a lazy entry's first lookup.
        std::shared_ptr<void> object;
        std::function<std::shared_ptr<void>(ServiceRegistry&)> factory;
        bool building = false;
    };

    template <class T> static QString typeName() { return QString::fromLatin1(typeid(T).name()); }
    Entry& add(std::type_index type, const QString& name);
    std::shared_ptr<void> resolve(std::type_index type);

    std::unordered_map<std::type_index, Entry> entries_;
    // Kept separately because the unordered map has no stable order.
    std::vector<QString> order_;
};

class UnregisteredServiceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace lumora
