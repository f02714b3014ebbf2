#pragma once

#include "core/models/LookEnums.h"

#include <qcoro/qcorotask.h>

// The stored light/dark/system choice ("theme" in the app's settings store).
// The settings layer registers its implementation in the service locator.
class ThemeSettingStore {
public:
    virtual ~ThemeSettingStore() = default;
    // The stored value; `system` when nothing (or nothing readable) is stored.
    virtual QCoro::Task<VeskThemeValues> readTheme() = 0;
    // Throws when the value could not be stored.
    virtual QCoro::Task<void> storeTheme(VeskThemeValues value) = 0;
};
