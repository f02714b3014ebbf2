#pragma once

#include <QtGlobal>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

// Checks on values put into request messages, so a bad value fails where the
// request is built and nothing is sent.
class ProtoArgs {
public:
    // The value of an unsigned 32-bit field. Throws std::invalid_argument for a
    // value below 0 or above 4294967295 (the generated setter would wrap it).
    template <std::integral T>
    static quint32 uint32(T value, std::string_view field) {
        if constexpr (std::is_signed_v<T>) {
            if (value < 0) outOfRange(std::to_string(value), field);
        }
        if (static_cast<std::make_unsigned_t<T>>(value) > std::numeric_limits<quint32>::max())
            outOfRange(std::to_string(value), field);
        return static_cast<quint32>(value);
    }

private:
    [[noreturn]] static void outOfRange(const std::string &value, std::string_view field) {
        throw std::invalid_argument(std::string(field) + ": " + value + " is outside 0 to 4294967295");
    }
};
