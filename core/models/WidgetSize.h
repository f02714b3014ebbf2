/*
 * Names the sizes a dashboard slot can have and maps each to its text through one table.
 */
#pragma once

#include "core/models/EnumNames.h"

// The size of a dashboard slot.
enum class WidgetSize { bar, half, full };

inline constexpr EnumNameTable<WidgetSize, 3> kWidgetSizeNames{{
    {WidgetSize::bar, "bar"},
    {WidgetSize::half, "half"},
    {WidgetSize::full, "full"},
}};

inline QString toName(WidgetSize v) { return enumName(kWidgetSizeNames, v); }
