#pragma once

#include "ui/theme/VeskColor.h"

#include <QFont>
#include <optional>

class VeskThemeData;

// How one kind of kit text looks, independent of the current look: size,
// weight, colour role and the rule for its font family. Resolved against a
// look when painted, so a look change needs no rebuild.
struct VeskTextStyle {
    enum class Family {
        look,      // the look's forced family, else IBM Plex Mono for monospace, else the look's family
        inherited, // the ambient default family (the user's font choice)
    };

    qreal size = 14;
    bool medium = false; // w500
    Family family = Family::inherited;
    bool monospace = false;
    VeskColor::Role role = &VeskColor::text; // nullptr: `color`, else the ambient colour
    std::optional<QColor> color;
    bool italic = false;
    bool underline = false;
    bool ellipsis = false;
    std::optional<int> maxLines;
    std::optional<Qt::Alignment> align;

    // The font at the given (already capped) text scale.
    QFont font(const VeskThemeData &theme, qreal textScale) const;
    QColor resolveColor(const VeskThemeData &theme, const QColor &ambient) const;

    bool operator==(const VeskTextStyle &) const = default;
};
