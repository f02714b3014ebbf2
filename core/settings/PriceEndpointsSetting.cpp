/*
 * Reads and writes the price source endpoints as one JSON object. The kMembers table drives both
 * directions, so fromJson and encode agree on the names; fromJson starts from the build's defaults
 * and overwrites the members it finds. Names outside the table are ignored, so they are gone after
 * the next encode.
 */
#include "core/settings/PriceEndpointsSetting.h"

#include "core/utils/JsonText.h"
#include "core/utils/StoreText.h"

#include <QUrl>
#include <nlohmann/json.hpp>

// Settings of the build (core/CMakeLists.txt).
#if !defined(RIDOVUVI_PRICE_BTC_HOST) || !defined(RIDOVUVI_PRICE_DEX_HOST) ||                                          \
    !defined(RIDOVUVI_PRICE_EXCHANGE_HOST) || !defined(RIDOVUVI_PRICE_BYSX_POOL) || !defined(RIDOVUVI_PRICE_YSX_POOL)
#error "the RIDOVUVI_PRICE_* endpoints are set by the build"
#endif

namespace {

struct Member {
    const char *key;
    QString PriceEndpoints::*field;
    bool host;
};

// The order here is the member order of the encoded text. A new field needs a row here and a value
// in buildDefault().
const Member kMembers[] = {
    {"btcTickerHost", &PriceEndpoints::btcTickerHost, true},
    {"dexHost", &PriceEndpoints::dexHost, true},
    {"exchangeSummaryHost", &PriceEndpoints::exchangeSummaryHost, true},
    {"bysxPoolAddress", &PriceEndpoints::bysxPoolAddress, false},
    {"ysxPoolAddress", &PriceEndpoints::ysxPoolAddress, false},
};

bool isHttpsBase(const QString &text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

PriceEndpoints PriceEndpointsSetting::buildDefault() {
    // The values are matched by position, so they must follow the order in which PriceEndpoints
    // declares its fields.
    return {QStringLiteral(RIDOVUVI_PRICE_BTC_HOST), QStringLiteral(RIDOVUVI_PRICE_DEX_HOST),
            QStringLiteral(RIDOVUVI_PRICE_EXCHANGE_HOST), QStringLiteral(RIDOVUVI_PRICE_BYSX_POOL),
            QStringLiteral(RIDOVUVI_PRICE_YSX_POOL)};
}

std::optional<PriceEndpoints> PriceEndpointsSetting::fromJson(const QString &text) const {
    const auto doc = JsonText::tryParse(text.toStdString(), StoreText::kMaxBytes);
    if (!doc || !doc->is_object()) return std::nullopt;
    PriceEndpoints out = buildDefault();
    for (const Member &m : kMembers) {
        const auto it = doc->find(m.key);
        if (it == doc->end()) continue;
        if (!it->is_string()) return std::nullopt;
        const QString value = QString::fromStdString(it->get<std::string>()).trimmed();
        // Pool addresses skip this check, so a blank one is accepted and turns that source off.
        if (m.host && !isHttpsBase(value)) return std::nullopt;
        out.*m.field = value;
    }
    return out;
}

QString PriceEndpointsSetting::encode(const PriceEndpoints &v) const {
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const Member &m : kMembers) doc[m.key] = (v.*m.field).toStdString();
    return QString::fromStdString(doc.dump());
}
