#include "core/utils/WholeSats.h"

#include <cmath>

namespace {

// 2^63 as a double: the first value llround can no longer hold.
constexpr double kInt64Limit = 9'223'372'036'854'775'808.0;

} // namespace

std::optional<qint64> wholeSats(double value) {
    if (!std::isfinite(value) || value >= kInt64Limit || value < -kInt64Limit) return std::nullopt;
    return qint64(std::llround(value));
}
