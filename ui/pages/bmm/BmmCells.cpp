/*
 * Fills in table cells for the bid tables. Figures and short ids just set data for the table to
 * draw, while dot also supplies a paint function that draws the mark and its text itself.
 */
#include "ui/pages/bmm/BmmCells.h"

#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskText.h"

#include <QPainter>

namespace bmm_cells {

VeskTableCell figure(const QString &text, std::optional<QColor> color) {
    VeskTableCell cell;
    cell.value = text;
    cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cell.textColor = color;
    return cell;
}

VeskTableCell shortId(const QString &shown, const QString &whole) {
    VeskTableCell cell;
    cell.value = shown;
    // Without a whole id, copyValue stays unset instead of holding an empty string.
    if (!whole.isEmpty()) cell.copyValue = whole;
    cell.monospace = true;
    return cell;
}

VeskTableCell dot(const QString &text, VeskStatusTone tone, std::optional<QString> copyValue) {
    VeskTableCell cell;
    // The dot's width is measured with the text.
    cell.value = QStringLiteral("     ") + text;
    // Falls back to the bare text, without the leading spaces added for measuring.
    cell.copyValue = copyValue ? copyValue : std::optional<QString>(text);
    // Captures by value, because painting happens after this function has returned.
    cell.paint = [text, tone](QPainter &p, const QRectF &content, const VeskThemeData &theme) {
        // The dot grows with the text beside it, 8 px before the text.
        const qreal scale = VeskTheme::application().kitTextScale();
        const qreal dot = VeskStatusDot::side(scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(VeskStatusDot::toneColor(tone, theme.colors()));
        // Centred on the row: a dot of side 10 in a cell centred at y 20 spans 15 to 25.
        p.drawEllipse(QRectF(content.left(), content.center().y() - dot / 2, dot, dot));
        const QFont font = VeskText::style(VeskText::Kind::primary13).font(theme, scale);
        p.setFont(font);
        p.setPen(theme.colors().text);
        const QRectF box = content.adjusted(dot + 8, 0, 0, 0);
        // In a column narrower than the dot plus its gap the box width turns negative, so it is
        // held at 0 for the eliding.
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max<qreal>(0, box.width())));
    };
    return cell;
}

} // namespace bmm_cells
