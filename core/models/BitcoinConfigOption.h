#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// The input a configuration editor shows for a bitcoin.conf option. Kinds
// without a control of their own are edited as text.
enum class ConfigInputType {
    dropdown,
    boolean,
    file,
    directory,
    bitcoinAmount,
    number,
    text,
    command,
    ipAddress,
    network
};

// The value in effect when a key is absent: true/false, a whole or decimal number, or text.
using ConfigDefault = std::variant<bool, qint64, double, QString>;

// One editable bitcoin.conf option of the Bitcoin Core editor's table. The
// table's rows name their fields, in this order.
struct BitcoinConfigOption {
    QString key;
    QString category;
    QString label;
    ConfigInputType inputType = ConfigInputType::text;
    bool useful = false;
    std::optional<ConfigDefault> defaultValue;
    std::optional<QStringList> options;
    std::optional<QString> unit;
    std::optional<qint64> min;
    std::optional<qint64> max;
    QString description;
};
