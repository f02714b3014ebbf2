#pragma once

#include "core/formats/Ticker.h"
#include "core/models/BitcoinUnit.h"

#include <QString>

// How coin amounts, sizes and dollar values are written. Functions without a
// ticker argument use the active network's ticker. Fixed-point output rounds
// to the nearest, halves away from zero, on the exact binary value.

// amount × 100,000,000, rounded. Throws std::range_error for a non-finite
// amount or one whose satoshis do not fit in 64 bits.
qint64 btcToSatoshi(double amount);

// "1.5000,0000 BTC": integer part, four decimals, ",", four decimals, the
// symbol. A non-finite amount is written as zero.
QString formatBitcoin(double amount, const Ticker &ticker);
QString formatBitcoin(double amount);

// "150 000 000 sats": digits in groups of three and the plural subunit.
QString formatSatoshis(qint64 sats, const Ticker &ticker);
QString formatSatoshis(qint64 sats);

// formatBitcoin for btc; the amount in satoshis for sats (zero for a
// non-finite amount; never fails).
QString formatBitcoinWithUnit(BitcoinUnit unit, double amount, const Ticker &ticker);
QString formatBitcoinWithUnit(BitcoinUnit unit, double amount);

// An integer amount of satoshis in a unit, computed on the integer so that
// every 64-bit amount is exact; equal to formatBitcoinWithUnit(unit, sats / 1e8)
// for every amount up to the coin's supply.
QString formatSatsInUnit(BitcoinUnit unit, qint64 sats, const Ticker &ticker);
QString formatSatsInUnit(BitcoinUnit unit, qint64 sats);

// A blank after every run of one to three digits that is followed by a
// multiple of three digits up to the next non-digit: "1234567" → "1 234 567".
QString formatWithThousandSpacers(const QString &text);
QString formatWithThousandSpacers(qint64 value);

// "512 KB", "2.5 MB", "300 MB", "2.00 GB"; empty text for a negative or
// non-finite size.
QString formatDataSizeFromMB(double mb);

// "$999.99", "$1 235", "$-2 500"; a non-finite amount is written as $0.00.
QString formatUsd(double amount);

// A value's magnitude with 0 to 8 decimals (non-finite values count as 0).
QString toFixedHalfAwayFromZero(double value, int decimals);
