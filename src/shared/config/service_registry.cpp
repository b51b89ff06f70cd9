/*
 * Keeps one entry per type and builds lazy services on demand. add claims a slot for the
 * registering templates, and resolve returns the stored object or first runs the factory, which
 * may call back into the registry for its own dependencies.
 */
#include "shared/config/service_registry.h"

namespace lumora {

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry;
    return registry;
}

ServiceRegistry::Entry& ServiceRegistry::add(std::type_index type, const QString& name) {
    if (entries_.count(type))
        throw std::logic_error("service registered twice: " + name.toStdString());
    order_.push_back(name);
    return entries_[type];
}

std::shared_ptr<void> ServiceRegistry::resolve(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end())
        throw UnregisteredServiceError(std::string("no service registered for ") + type.name());
    Entry& e = it->second;
    if (!e.object) {
        // Still set when a factory asks, directly or through another service, for the type being
        // built; throwing here stops an endless recursion.
        if (e.building)
            throw std::logic_error(std::string("service depends on itself: ") + type.name());
        e.building = true;
        auto built = e.factory(*this);
        // The factory may have registered more entries; look the slot up again.
        Entry& again = entries_.at(type);
        again.building = false;
        again.object = std::move(built);
        return again.object;
    }
    return e.object;
}

void ServiceRegistry::reset() {
    entries_.clear();
    order_.clear();
}

} // namespace lumora
