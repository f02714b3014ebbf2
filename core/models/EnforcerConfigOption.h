#pragma once

#include "core/models/BitcoinConfigOption.h"

#include <QString>
#include <QStringList>
#include <optional>

// The input the enforcer editor shows for an option; every kind but boolean
// and select is edited as text.
enum class EnforcerConfigInputType { boolean, text, url, number, path, select };

// One enforcer option of the enforcer editor's table. `key` is the option name
// without its leading dashes; hidden rows stay out of the editor. The table's
// rows name their fields, in this order.
struct EnforcerConfigOption {
    QString key;
    QString category;
    QString label;
    EnforcerConfigInputType inputType = EnforcerConfigInputType::text;
    bool useful = false;
    std::optional<ConfigDefault> defaultValue;
    bool hidden = false;
    std::optional<QStringList> options;
    QString description;
};
