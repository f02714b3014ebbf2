#pragma once

#include "ui/theme/VeskSvgAsset.h"

#include <QString>
#include <optional>

class QWidget;

// One tab of an InlineTabBar: its label, optional icon, and the view shown
// while it is selected.
struct TabItem {
    TabItem(QString label, QWidget *child, std::optional<VeskSvgAsset> icon = std::nullopt)
        : label(std::move(label)), child(child), icon(icon) {}

    QString label;
    QWidget *child = nullptr;
    std::optional<VeskSvgAsset> icon;
};
