#pragma once

#include "core/models/BitcoinConfigOption.h"

#include <QList>

// The bitcoin.conf options the Bitcoin Core editor offers as a form, in their
// fixed order (the order shows in the highlighted "useful" group; category
// boxes sort by key). Descriptions are Bitcoin Core's own help texts, so a
// search finds an option by what its help says.
namespace BitcoinConfigOptions {

const QList<BitcoinConfigOption> &all();
// The row of a key, or nullptr.
const BitcoinConfigOption *find(const QString &key);

} // namespace BitcoinConfigOptions
