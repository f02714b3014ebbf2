#pragma once

#include "ui/widgets/containers/VeskTableCell.h"

// The star of the asset tables, 14 px in a column 40 px wide at 100 % text
// size, both growing with the text size as the kit's icons do: orange for a
// favourite, else in the look's muted text colour; onTap (when given) toggles it.
VeskTableCell favoriteStarCell(bool favorite, std::function<void()> onTap = {});

// The star's orange.
inline constexpr QRgb kFavoriteStarColor = 0xFFF7931E;
inline constexpr qreal kFavoriteStarSide = 14;
inline constexpr qreal kFavoriteColumnWidth = 40;
