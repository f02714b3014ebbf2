#pragma once

#include "core/settings/HashMapping.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>

// Hash text → HashMapping, in insertion order. Setting an existing hash keeps
// its place. The mappings are kept in that order too, so two maps read from
// the same text compare without a single lookup.
class HashNameMap {
public:
    qsizetype size() const { return order_.size(); }
    bool isEmpty() const { return order_.isEmpty(); }
    bool contains(const QString &hash) const { return index_.contains(hash); }
    std::optional<HashMapping> value(const QString &hash) const {
        const auto it = index_.constFind(hash);
        if (it == index_.constEnd()) return std::nullopt;
        return mappings_.at(*it);
    }
    void set(const QString &hash, HashMapping mapping) {
        const auto it = index_.constFind(hash);
        if (it != index_.constEnd()) {
            mappings_[*it] = std::move(mapping);
            return;
        }
        index_.insert(hash, order_.size());
        order_.append(hash);
        mappings_.append(std::move(mapping));
    }
    const QStringList &hashes() const { return order_; }
    // Hash → name, as the registry is named from it.
    QHash<QString, QString> names() const {
        QHash<QString, QString> out;
        out.reserve(order_.size());
        for (qsizetype i = 0; i < order_.size(); ++i) out.insert(order_.at(i), mappings_.at(i).name);
        return out;
    }

    // The same hashes with the same mappings, in any order.
    bool sameMappings(const HashNameMap &other) const {
        if (size() != other.size()) return false;
        if (*this == other) return true;
        for (qsizetype i = 0; i < order_.size(); ++i) {
            const auto it = other.index_.constFind(order_.at(i));
            if (it == other.index_.constEnd() || other.mappings_.at(*it) != mappings_.at(i)) return false;
        }
        return true;
    }

    bool operator==(const HashNameMap &other) const { return order_ == other.order_ && mappings_ == other.mappings_; }

private:
    QStringList order_;
    QList<HashMapping> mappings_;
    QHash<QString, qsizetype> index_;
};
