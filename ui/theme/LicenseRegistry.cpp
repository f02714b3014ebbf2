/*
 * Keeps licence entries in the order added, repeats included, in one list made on first use.
 */
#include "ui/theme/LicenseRegistry.h"

namespace {
std::vector<LicenseRegistry::Entry> &store() {
    static std::vector<LicenseRegistry::Entry> s;
    return s;
}
} // namespace

void LicenseRegistry::add(const QString &package, std::function<QString()> text) {
    store().push_back({package, std::move(text)});
}

// A later add() may move the entries, so don't hold references to them.
const std::vector<LicenseRegistry::Entry> &LicenseRegistry::entries() { return store(); }
