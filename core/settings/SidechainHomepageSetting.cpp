/*
 * Builds the default layout from the widget ids given at construction, and turns an exception from
 * the layout parser into nothing so that callers need no handler.
 */
#include "core/settings/SidechainHomepageSetting.h"

HomepageConfiguration SidechainHomepageSetting::defaultValue() const {
    HomepageConfiguration config;
    for (const QString &id : defaultWidgets_) config.widgets.append(HomepageWidgetConfig{id, std::nullopt});
    return config;
}

std::optional<HomepageConfiguration> SidechainHomepageSetting::fromJson(const QString &text) const {
    try {
        return HomepageConfiguration::fromJson(text);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}
