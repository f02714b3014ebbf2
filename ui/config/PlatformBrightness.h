#pragma once

#include <optional>

// Whether the desktop asks for a light look, as its palette says. The
// palette is read before the program replaces it with its own look.
class PlatformBrightness {
public:
    // Remembers the desktop's palette; call before the first look is applied.
    static void capture();
    // Light when the captured (or else the current) window colour is light.
    static bool isLight();
    // Tests fix the answer; nothing restores the desktop's.
    static void override(std::optional<bool> light);
};
