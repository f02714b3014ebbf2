#pragma once

// The tab indices of the home page: four fixed tabs, the module's tabs from
// index 4, then the console and the settings, which move with the module's
// tab count.
struct ShellTabIndex {
    static constexpr int parentChain = 0;
    static constexpr int explorer = 1;
    static constexpr int bmm = 2;
    static constexpr int home = 3;
    static constexpr int firstModuleTab = 4;

    int moduleTabCount = 0;

    int console() const { return moduleTabCount + 4; }
    int settings() const { return moduleTabCount + 5; }
};
