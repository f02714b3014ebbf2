#pragma once

#include <QString>
#include <array>
#include <optional>
#include <utility>

// Enumerations stored by their value name: a fixed table per enum, in
// declaration order, read back case-sensitively.
template <class E, std::size_t N>
using EnumNameTable = std::array<std::pair<E, const char *>, N>;

template <class E, std::size_t N>
QString enumName(const EnumNameTable<E, N> &table, E value) {
    for (const auto &[v, name] : table)
        if (v == value) return QString::fromLatin1(name);
    return QString();
}

template <class E, std::size_t N>
std::optional<E> enumFromName(const EnumNameTable<E, N> &table, const QString &name) {
    for (const auto &[v, n] : table)
        if (name == QLatin1String(n)) return v;
    return std::nullopt;
}
