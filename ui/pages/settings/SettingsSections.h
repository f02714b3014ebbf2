#pragma once

#include "core/config/Binary.h"

#include <QString>

// Gives every settings tab built from now on the product's sections:
// Appearance, Reset (of the product's own sidechain) and About (this build
// under the product's name). Start-up calls it once, before the window.
void installSettingsSections(BinaryType sidechain, const QString &appName);
