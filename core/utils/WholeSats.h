#pragma once

#include <QtGlobal>
#include <optional>

// A number of sats as the daemon reports it (a double) as a whole number,
// halves rounded away from zero; none when it is not finite or beyond 64 bits.
std::optional<qint64> wholeSats(double value);
