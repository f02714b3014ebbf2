// Price answers come from public endpoints. The first byte picks the parser
// (ticker, DEX pair, exchange summary); the rest is the body. Any body gives a
// finite price above 0 or nothing: never a crash or an escaping exception.
#include "core/providers/prices/PriceSource.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const PriceSource::Parser parsers[] = {&PriceSource::parseBtcTicker, &PriceSource::parseDexPair,
                                                  &PriceSource::parseExchangeSummary};
    PriceSource source;
    source.parse = parsers[data[0] % 3];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const std::optional<double> price = source.priceIn(body);
    if (price && !(std::isfinite(*price) && *price > 0)) std::abort();
    return 0;
}
