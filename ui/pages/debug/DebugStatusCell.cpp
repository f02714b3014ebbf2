#include "ui/pages/debug/DebugStatusCell.h"

#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskTextStyle.h"

#include <QPainter>

void paintWithDot(VeskTableCell &cell, VeskStatusTone tone) {
    const QString text = cell.value;
    cell.paint = [text, tone](QPainter &painter, const QRectF &content, const VeskThemeData &theme) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VeskStatusDot::toneColor(tone, theme.colors()));
        painter.drawEllipse(QRectF(content.left(), content.center().y() - 3.5, 7, 7));
        VeskTextStyle style;
        style.size = 13;
        painter.setFont(style.font(theme, 1.0));
        painter.setPen(theme.colors().text);
        painter.drawText(content.adjusted(13, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        painter.restore();
    };
}
