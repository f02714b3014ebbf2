#include "app/pages/assetparts/FavoriteStarCell.h"

#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskSvg.h"

#include <QPainter>

VeskTableCell favoriteStarCell(bool favorite, std::function<void()> onTap) {
    // Read when the table asks for its cells (it measures and paints them
    // afresh after a change of text size), so column and star agree.
    const qreal scale = VeskTheme::application().kitTextScale();
    VeskTableCell cell;
    // Measured and copied; a screen reader hears the star either way.
    cell.value = favorite ? QStringLiteral("Favorite") : QString();
    cell.spokenValue = favorite ? QStringLiteral("Favorite") : QStringLiteral("Not favorite");
    cell.width = kFavoriteColumnWidth * scale;
    cell.onTap = std::move(onTap);
    cell.paint = [favorite, scale](QPainter &painter, const QRectF &content, const VeskThemeData &theme) {
        const QColor color = favorite ? QColor::fromRgba(kFavoriteStarColor) : theme.colors().textMuted;
        const qreal side = kFavoriteStarSide * scale;
        const QRectF star(content.left(), content.center().y() - side / 2, side, side);
        VeskSvg::paint(painter, star, VeskSvgAsset::star, color);
    };
    return cell;
}
