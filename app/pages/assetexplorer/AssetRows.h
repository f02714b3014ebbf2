#pragma once

#include "core/rpcs/ridovuvi/VelmoraEntry.h"

#include <cstddef>
#include <vector>

// Entries picked from a registry nobody changes, in the order picked: the
// registry is shared and each entry is kept by its place in it, so listing
// thousands of rows copies no entry (a search over 5,000 handed the table
// 5,000 copies to make, move and free again on the event loop).
class AssetRows {
public:
    AssetRows() = default;
    AssetRows(VelmoraList registry, std::vector<int> picked);
    // All of `entries`, in their order.
    explicit AssetRows(std::vector<VelmoraEntry> entries);

    std::size_t size() const { return picked_.size(); }
    bool empty() const { return picked_.empty(); }
    const VelmoraEntry &operator[](std::size_t i) const { return (*registry_)[std::size_t(picked_[i])]; }
    // By the entries shown: rows picked alike from two equal registries are equal.
    bool operator==(const AssetRows &other) const;

private:
    VelmoraList registry_;
    std::vector<int> picked_;
};
