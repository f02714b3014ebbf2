#pragma once

#include "core/models/EnumNames.h"

// The unit coin amounts are shown in.
enum class BitcoinUnit { btc, sats };

inline constexpr EnumNameTable<BitcoinUnit, 2> kBitcoinUnitNames{{
    {BitcoinUnit::btc, "btc"},
    {BitcoinUnit::sats, "sats"},
}};

inline QString toName(BitcoinUnit v) { return enumName(kBitcoinUnitNames, v); }
