#pragma once

#include "core/settings/HashNameMap.h"
#include "core/settings/SettingValue.h"

// "hash_name_mappings", in the sibling wallet's store: lower-case hex hash →
// {"name": plain name}. Both programs add names, so additions go through
// ClientSettings::mergeValue.
class HashNameMappingSetting : public SettingValue<HashNameMappingSetting, HashNameMap> {
public:
    static constexpr const char *kClassName = "HashNameMappingSetting";

    explicit HashNameMappingSetting(std::optional<HashNameMap> v = std::nullopt) : SettingValue(std::move(v)) {}

    QString key() const { return QStringLiteral("hash_name_mappings"); }
    HashNameMap defaultValue() const { return HashNameMap(); }
    // Members whose value is not an object are skipped; an object without a
    // text "name", bad JSON or a top level that is not an object give nothing.
    std::optional<HashNameMap> fromJson(const QString &text) const;
    QString encode(const HashNameMap &v) const;

    // The name recorded under the lower-cased hash.
    std::optional<QString> nameFromHash(const QString &hash) const;
};
