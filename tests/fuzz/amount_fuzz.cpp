// Amounts as the daemon and the price feeds send them: every double (NaN,
// infinities, subnormals, values past 2^63 satoshis) and every 64-bit satoshi
// count is written without undefined behaviour, and the unit texts agree.
#include "core/formats/BitcoinFormatting.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 16) return 0;
    double amount;
    std::int64_t sats;
    std::memcpy(&amount, data, sizeof amount);
    std::memcpy(&sats, data + 8, sizeof sats);
    const Ticker &ticker = Ticker::bitcoin();

    const QString btc = formatBitcoin(amount, ticker);
    if (!btc.endsWith(QLatin1String(" BTC")) || btc.count(QLatin1Char(',')) != 1) std::abort();
    const QString inSats = formatBitcoinWithUnit(BitcoinUnit::sats, amount, ticker);
    try {
        if (inSats != formatSatoshis(btcToSatoshi(amount), ticker)) std::abort();
    } catch (const std::range_error &) {
        if (std::isfinite(amount) && std::fabs(amount) < 9.2e10) std::abort();
    }
    formatUsd(amount);
    formatDataSizeFromMB(amount);

    formatSatoshis(sats, ticker);
    const QString exact = formatSatsInUnit(BitcoinUnit::btc, sats, ticker);
    // Up to the coin's supply the exact text and the floating-point one agree.
    const bool withinSupply = sats >= -2'100'000'000'000'000 && sats <= 2'100'000'000'000'000;
    if (withinSupply && exact != formatBitcoinWithUnit(BitcoinUnit::btc, double(sats) / 1e8, ticker)) std::abort();
    if (formatSatsInUnit(BitcoinUnit::sats, sats, ticker) != formatSatoshis(sats, ticker)) std::abort();

    formatWithThousandSpacers(QString::fromUtf8(reinterpret_cast<const char *>(data + 16), qsizetype(size - 16)));
    return 0;
}
