/*
 * Gives each look enum a table of value names, and the toName overloads pick the table by the
 * argument's type. The strings are what settings stores hold, so renaming one cuts the link to
 * choices already saved. The tables' second argument equals their row count: a new enumerator
 * needs a row and a higher count.
 */
#pragma once

#include "core/models/EnumNames.h"

// The look choices kept in the settings stores, by value name.

enum class VeskThemeStyle { vesk, win95, yssel, dorvaneV2 };
enum class VeskThemeValues { light, dark, system };
enum class VeskFontValues { ibmMono, inter };

inline constexpr EnumNameTable<VeskThemeStyle, 4> kVeskThemeStyleNames{{
    {VeskThemeStyle::vesk, "vesk"},
    {VeskThemeStyle::win95, "win95"},
    {VeskThemeStyle::yssel, "yssel"},
    {VeskThemeStyle::dorvaneV2, "dorvaneV2"},
}};
inline constexpr EnumNameTable<VeskThemeValues, 3> kVeskThemeValuesNames{{
    {VeskThemeValues::light, "light"},
    {VeskThemeValues::dark, "dark"},
    {VeskThemeValues::system, "system"},
}};
inline constexpr EnumNameTable<VeskFontValues, 2> kVeskFontValuesNames{{
    {VeskFontValues::ibmMono, "ibmMono"},
    {VeskFontValues::inter, "inter"},
}};

inline QString toName(VeskThemeStyle v) { return enumName(kVeskThemeStyleNames, v); }
inline QString toName(VeskThemeValues v) { return enumName(kVeskThemeValuesNames, v); }
inline QString toName(VeskFontValues v) { return enumName(kVeskFontValuesNames, v); }
