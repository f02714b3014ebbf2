#pragma once

#include "core/rpcs/ridovuvi/VelmoraEntry.h"

#include <memory>
#include <optional>
#include <vector>

// Entries of a registry in registry order, held without copying them: a
// keystroke in the search picks thousands of rows, and a copy of each costs
// more than the search.
class VelmoraRows {
public:
    using Registry = std::shared_ptr<const std::vector<VelmoraEntry>>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = VelmoraEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const VelmoraEntry *;
        using reference = const VelmoraEntry &;

        const_iterator() = default;
        const_iterator(const VelmoraRows *rows, size_t at) : rows_(rows), at_(at) {}
        reference operator*() const { return (*rows_)[at_]; }
        pointer operator->() const { return &(*rows_)[at_]; }
        const_iterator &operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator &other) const { return at_ == other.at_; }

    private:
        const VelmoraRows *rows_ = nullptr;
        size_t at_ = 0;
    };

    VelmoraRows() = default;
    // Every entry of a list of its own.
    explicit VelmoraRows(std::vector<VelmoraEntry> entries)
        : registry_(std::make_shared<const std::vector<VelmoraEntry>>(std::move(entries))) {}
    // The entries of registry at the positions picked (ascending), or all of them.
    explicit VelmoraRows(Registry registry, std::optional<std::vector<qsizetype>> picked = std::nullopt)
        : registry_(std::move(registry)), picked_(std::move(picked)) {}

    size_t size() const { return picked_ ? picked_->size() : registry_ ? registry_->size() : 0; }
    bool empty() const { return size() == 0; }
    const VelmoraEntry &operator[](size_t i) const { return (*registry_)[picked_ ? size_t((*picked_)[i]) : i]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // The same entries in the same order; without comparing them when both
    // picked the same positions of one registry.
    bool operator==(const VelmoraRows &other) const {
        if (size() != other.size()) return false;
        if (registry_ == other.registry_ && picked_ == other.picked_) return true;
        for (size_t i = 0; i < size(); ++i)
            if (&(*this)[i] != &other[i] && (*this)[i] != other[i]) return false;
        return true;
    }

private:
    Registry registry_;
    std::optional<std::vector<qsizetype>> picked_;
};
