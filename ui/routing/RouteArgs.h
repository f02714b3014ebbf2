#pragma once

#include <QString>
#include <cstddef>
#include <optional>

// The arguments record of a route value. Records are immutable values; two
// route values with equal records lead to the same page.
class RouteArgs {
public:
    virtual ~RouteArgs() = default;

    virtual bool equals(const RouteArgs &other) const = 0;
    virtual std::size_t hash() const = 0;
    virtual QString toString() const = 0;
};

// The text form of an optional value in a record's text ("null" when absent).
inline QString orNull(const std::optional<QString> &value) { return value ? *value : QStringLiteral("null"); }
