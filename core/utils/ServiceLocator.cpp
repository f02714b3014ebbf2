#include "core/utils/ServiceLocator.h"

ServiceLocator &ServiceLocator::instance() {
    static ServiceLocator s;
    return s;
}

void ServiceLocator::reset() {
    // Destroy outside the map: destructors may look other services up.
    auto old = std::move(entries_);
    entries_.clear();
    old.clear();
}
