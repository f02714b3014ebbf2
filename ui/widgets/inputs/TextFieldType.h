#pragma once

#include "core/models/EnumNames.h"

// The input filter of a text field.
enum class TextFieldType { text, number, bitcoin };
// Text size and padding of a text field: 13 or 10 points.
enum class TextFieldSize { regular, small };

inline constexpr EnumNameTable<TextFieldType, 3> kTextFieldTypeNames{{
    {TextFieldType::text, "text"},
    {TextFieldType::number, "number"},
    {TextFieldType::bitcoin, "bitcoin"},
}};
inline constexpr EnumNameTable<TextFieldSize, 2> kTextFieldSizeNames{{
    {TextFieldSize::regular, "regular"},
    {TextFieldSize::small, "small"},
}};

// "TextFieldType.bitcoin", "TextFieldSize.small".
inline QString toText(TextFieldType v) { return QStringLiteral("TextFieldType.") + enumName(kTextFieldTypeNames, v); }
inline QString toText(TextFieldSize v) { return QStringLiteral("TextFieldSize.") + enumName(kTextFieldSizeNames, v); }
