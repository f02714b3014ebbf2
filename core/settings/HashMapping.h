#pragma once

#include <QString>

// The plain name recorded for a hash; stored as {"name": name}.
struct HashMapping {
    QString name;

    bool operator==(const HashMapping &) const = default;
};
