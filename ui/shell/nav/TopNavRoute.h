#pragma once

#include "ui/theme/VeskSvgAsset.h"

#include <QString>
#include <functional>
#include <optional>

// One entry of the top bar. Every entry has a label or an icon; the icon is
// drawn only when there is no label.
struct TopNavRoute {
    std::optional<QString> label;
    // Runs instead of switching the tab router to the entry's position.
    std::function<void()> onTap;
    std::optional<VeskSvgAsset> icon;
    // The tab the entry stands for when that is not its position (drives the underline).
    std::optional<int> tabIndex;
    // What a screen reader says for an icon-only entry.
    QString accessibleName;
};
