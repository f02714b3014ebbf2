/*
 * Answers from the first source that has a value: the override, the captured palette, then the
 * palette of the moment. The first two are function-local statics, shared by the whole process.
 */
#include "ui/config/PlatformBrightness.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
std::optional<bool> &captured() {
    static std::optional<bool> light;
    return light;
}
std::optional<bool> &overridden() {
    static std::optional<bool> light;
    return light;
}
bool paletteIsLight() { return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128; }
} // namespace

void PlatformBrightness::capture() {
    // Only the first call counts; later ones would read the program's own palette.
    if (!captured()) captured() = paletteIsLight();
}

bool PlatformBrightness::isLight() {
    if (overridden()) return *overridden();
    if (captured()) return *captured();
    return paletteIsLight();
}

void PlatformBrightness::override(std::optional<bool> light) { overridden() = light; }
