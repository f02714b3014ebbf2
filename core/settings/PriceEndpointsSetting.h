#pragma once

#include "core/settings/SettingValue.h"

#include <QString>

// Where the price provider reads the active coin's dollar price.
struct PriceEndpoints {
    // https bases; the provider appends each endpoint's path.
    QString btcTickerHost;
    QString dexHost;
    QString exchangeSummaryHost;
    // Pair addresses of the bYSX and YSX pools on the DEX; empty: no such source.
    QString bysxPoolAddress;
    QString ysxPoolAddress;

    bool operator==(const PriceEndpoints &) const = default;
};

// "price_endpoints": the hosts and pool addresses of the price sources. The
// defaults come from the build configuration (core/CMakeLists.txt). Stored as
// an object of texts; a member that is missing keeps its default, and
// anything else (another shape, a host that is not https) reads as the default.
class PriceEndpointsSetting : public SettingValue<PriceEndpointsSetting, PriceEndpoints> {
public:
    static constexpr const char *kClassName = "PriceEndpointsSetting";

    explicit PriceEndpointsSetting(std::optional<PriceEndpoints> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("price_endpoints"); }
    PriceEndpoints defaultValue() const { return buildDefault(); }
    std::optional<PriceEndpoints> fromJson(const QString &text) const;
    QString encode(const PriceEndpoints &v) const;

    static PriceEndpoints buildDefault();
};
