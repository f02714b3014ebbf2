/*
 * Resolves each Yssel setting from the provider registered at the moment of the call, and
 * otherwise from a fixed fallback. No result is cached, so a provider registered later takes
 * effect on the next call.
 */
#include "core/interfaces/YsselEndpoints.h"

#include "core/interfaces/BitcoinConfSource.h"
#include "core/utils/ServiceLocator.h"

// Settings of the build (core/CMakeLists.txt).
#ifndef RIDOVUVI_YSSEL_ESPLORA_URL
#error "RIDOVUVI_YSSEL_ESPLORA_URL is set by the build"
#endif

namespace {
template <class Source, class Getter>
QString resolved(Getter getter, const QString &fallback) {
    const auto source = locator().maybeGet<Source>();
    // A missing provider gives an empty text too, so the one test below covers both cases.
    const QString value = source ? getter(*source) : QString();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString ysselNetworkId() {
    return resolved<BitcoinNetworkInfo>([](const BitcoinNetworkInfo &s) { return s.ysselNetworkId(); },
                                        QStringLiteral("yssel"));
}

QString ysselEsploraUrl() {
    return resolved<BitcoinConfSource>([](const BitcoinConfSource &s) { return s.ysselEsploraUrl(); },
                                       QStringLiteral(RIDOVUVI_YSSEL_ESPLORA_URL));
}

QString ysselExplorerHost() {
    return resolved<BitcoinNetworkInfo>([](const BitcoinNetworkInfo &s) { return s.ysselExplorerHost(); },
                                        QStringLiteral(RIDOVUVI_EXPLORER_HOST_YSSEL));
}
