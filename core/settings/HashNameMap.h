#pragma once

#include "core/settings/HashMapping.h"

#include <QHash>
#include <QStringList>
#include <optional>

// Hash text → HashMapping, in insertion order. Setting an existing hash keeps
// its place.
class HashNameMap {
public:
    qsizetype size() const { return order_.size(); }
    bool isEmpty() const { return order_.isEmpty(); }
    bool contains(const QString &hash) const { return entries_.contains(hash); }
    std::optional<HashMapping> value(const QString &hash) const {
        const auto it = entries_.constFind(hash);
        if (it == entries_.constEnd()) return std::nullopt;
        return *it;
    }
    void set(const QString &hash, HashMapping mapping) {
        if (!entries_.contains(hash)) order_.append(hash);
        entries_.insert(hash, std::move(mapping));
    }
    const QStringList &hashes() const { return order_; }

    bool operator==(const HashNameMap &other) const { return order_ == other.order_ && entries_ == other.entries_; }

private:
    QStringList order_;
    QHash<QString, HashMapping> entries_;
};
