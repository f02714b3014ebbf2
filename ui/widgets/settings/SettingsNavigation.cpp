/*
 * Makes the section list through the registered factory, or a PlainSettingsNavigation while none
 * is set.
 */
#include "ui/widgets/settings/SettingsNavigation.h"

#include "ui/widgets/settings/PlainSettingsNavigation.h"

namespace {
// Built on first use, so a factory can be registered even during static initialisation.
SettingsNavigation::Factory &factory() {
    static SettingsNavigation::Factory f;
    return f;
}
} // namespace

SettingsNavigation *SettingsNavigation::create(const QStringList &items, int width, int selectedIndex,
                                               std::function<void(int)> onSelect) {
    if (factory()) return factory()(items, width, selectedIndex, std::move(onSelect));
    return new PlainSettingsNavigation(items, width, selectedIndex, std::move(onSelect));
}

void SettingsNavigation::setFactory(Factory f) { factory() = std::move(f); }
