#pragma once

#include <QString>
#include <optional>
#include <utility>

// A persisted setting: its key in a settings store, its default, and how its
// value becomes the stored text and back. Settings are immutable in use; a
// change is a new object made with withValue().
//
// Derived supplies, as const members:
//   QString key()                      the store key
//   T defaultValue()                   a fresh default
//   std::optional<T> fromJson(text)    the decoded text, or nothing
//   QString encode(const T &)          the stored text of a value
//   static constexpr const char *kClassName
// and may shadow T normalized(T) to adjust values given to withValue().
template <class Derived, class T>
class SettingValue {
public:
    using ValueType = T;

    // The held value, or the default when none is held.
    T value() const { return value_ ? *value_ : self().defaultValue(); }

    // The value (or the default when none is held) as stored text.
    QString toJson() const { return self().encode(value()); }

    // A new setting of the same class holding v, or the default for nothing.
    Derived withValue(std::optional<T> v) const {
        Derived copy = self();
        copy.value_ = v ? self().normalized(std::move(*v)) : self().defaultValue();
        return copy;
    }

    // Names the class and key, for log lines.
    QString description() const {
        return QString::fromLatin1(Derived::kClassName) + QLatin1Char('(') + self().key() + QLatin1Char(')');
    }

    T normalized(T v) const { return v; }

protected:
    explicit SettingValue(std::optional<T> v = std::nullopt) : value_(std::move(v)) {}

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }

    std::optional<T> value_;
};
