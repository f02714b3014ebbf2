/*
 * Holds a list of rows as places in a shared registry and compares two such lists.
 */
#include "app/pages/assetexplorer/AssetRows.h"

#include <memory>
#include <numeric>

AssetRows::AssetRows(VelmoraList registry, std::vector<int> picked)
    : registry_(std::move(registry)), picked_(std::move(picked)) {}

// registry_ is declared before picked_, so it is already set when its size is read. Three entries
// give the places 0, 1 and 2.
AssetRows::AssetRows(std::vector<VelmoraEntry> entries)
    : registry_(std::make_shared<const std::vector<VelmoraEntry>>(std::move(entries))), picked_(registry_->size()) {
    std::iota(picked_.begin(), picked_.end(), 0);
}

bool AssetRows::operator==(const AssetRows &other) const {
    if (size() != other.size()) return false;
    // The same registry with the same places needs no comparison of entries.
    if (registry_ == other.registry_ && picked_ == other.picked_) return true;
    for (std::size_t i = 0; i < size(); ++i)
        if (!((*this)[i] == other[i])) return false;
    return true;
}
