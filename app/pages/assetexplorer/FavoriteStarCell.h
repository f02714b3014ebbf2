#pragma once

#include "ui/widgets/containers/VeskTableCell.h"

// The 14 px star of the asset tables, 40 px wide: orange for a favourite,
// else in the look's muted text colour; onTap (when given) toggles it.
VeskTableCell favoriteStarCell(bool favorite, std::function<void()> onTap = {});

// The star's orange.
inline constexpr QRgb kFavoriteStarColor = 0xFFF7931E;
