#pragma once

#include "core/models/LookEnums.h"

#include <optional>

#include <qcoro/qcorotask.h>

// What the look controls ask of the window's root application: reload the
// look (with a new light/dark/system value) and switch the font scale. The
// root application registers itself under this type in the service locator.
class VeskAppLook {
public:
    virtual ~VeskAppLook() = default;
    virtual QCoro::Task<void> loadTheme(std::optional<VeskThemeValues> value) = 0;
    virtual QCoro::Task<void> loadFontScale(double scale) = 0;
};
