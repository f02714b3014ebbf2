/*
 * Builds the table cell that draws the favourite star and carries the tap action.
 */
#include "app/pages/assetexplorer/FavoriteStarCell.h"

#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskSvg.h"

#include <QPainter>

VeskTableCell favoriteStarCell(bool favorite, std::function<void()> onTap) {
    VeskTableCell cell;
    // Measured and copied; a screen reader hears the star either way.
    cell.value = favorite ? QStringLiteral("Favorite") : QString();
    cell.spokenValue = favorite ? QStringLiteral("Favorite") : QStringLiteral("Not favorite");
    cell.width = 40;
    cell.onTap = std::move(onTap);
    // Only the flag is captured; the muted colour comes from the theme handed in at each paint.
    cell.paint = [favorite](QPainter &painter, const QRectF &content, const VeskThemeData &theme) {
        const QColor color = favorite ? QColor::fromRgba(kFavoriteStarColor) : theme.colors().textMuted;
        // Half of 14 above the middle centres the star: with the middle at 20 it spans 13 to 27.
        const QRectF star(content.left(), content.center().y() - 7, 14, 14);
        VeskSvg::paint(painter, star, VeskSvgAsset::star, color);
    };
    return cell;
}
