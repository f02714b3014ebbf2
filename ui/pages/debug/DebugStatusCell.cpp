#include "ui/pages/debug/DebugStatusCell.h"

#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/containers/VeskTableColumnSizer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

void paintWithDot(VeskTableCell &cell, VeskStatusTone tone) {
    const QString text = cell.value;
    // The column is measured with room for the dot and its gap (an em at
    // least as wide as both), and copied and read without it.
    cell.value = QStringLiteral("\u2003 ") + text;
    cell.copyValue = text;
    cell.spokenValue = text;
    cell.paint = [text, tone](QPainter &painter, const QRectF &content, const VeskThemeData &theme) {
        // Dot and text grow with the text size, as the table's other cells do.
        const qreal scale = VeskTheme::application().kitTextScale();
        const qreal dot = VeskStatusDot::side(scale);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VeskStatusDot::toneColor(tone, theme.colors()));
        painter.drawEllipse(QRectF(content.left(), content.center().y() - dot / 2, dot, dot));
        const QFont font = VeskTableColumnSizer::cellFont(theme, 13, false, false, scale);
        painter.setFont(font);
        painter.setPen(theme.colors().text);
        const QRectF box = content.adjusted(dot + 6, 0, 0, 0);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max<qreal>(0, box.width())));
        painter.restore();
    };
}
