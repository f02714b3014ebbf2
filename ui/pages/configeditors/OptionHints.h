#pragma once

#include "core/models/BitcoinConfigOption.h"
#include "core/models/EnforcerConfigOption.h"

#include <QString>
#include <optional>

// The hint texts of the editors' fields, which show an option's default.
namespace OptionHints {

// A default as text: true/false, the whole number, the decimal number
// ("0.0", "0.00001"; tiny ones in fixed notation, 1e-8 as "0.00000001").
QString defaultText(const ConfigDefault &value);

// The Bitcoin Core editor's hint for a row's field (text, number, amount and path kinds).
QString bitcoinHint(const BitcoinConfigOption &option);
// The enforcer editor's hint; url rows name the network's Esplora endpoint when there is one.
QString enforcerHint(const EnforcerConfigOption &option, const std::optional<QString> &esploraUrl);

} // namespace OptionHints
