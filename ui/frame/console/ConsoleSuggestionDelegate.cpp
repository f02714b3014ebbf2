/*
 * Paints a suggestion from left to right: background, command word, framed tag, then the key hint
 * at the right edge. Both sizeHint and paint take their fonts from the same theme-scaled helper,
 * so the row height follows the text that is drawn. Nothing is cached, so a change of theme shows
 * at the next paint.
 */
#include "ui/frame/console/ConsoleSuggestionDelegate.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskTextStyle.h"

#include <QPainter>

ConsoleSuggestionDelegate::ConsoleSuggestionDelegate(QWidget *view) : QStyledItemDelegate(view), view_(view) {}

QFont ConsoleSuggestionDelegate::font(qreal size) const {
    VeskTextStyle s;
    s.size = size;
    s.monospace = true;
    s.family = VeskTextStyle::Family::look;
    const VeskTheme &theme = VeskTheme::holderFor(view_);
    return s.font(theme.data(), theme.kitTextScale());
}

QSize ConsoleSuggestionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // The row grows only when the text needs it: a font 20 px high gives 28, while one of 14 px
    // stays at kRowHeight, 24.
    return QSize(option.rect.width(), qMax(kRowHeight, QFontMetrics(font(13)).height() + 8));
}

void ConsoleSuggestionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const {
    const VeskColor &c = VeskTheme::of(view_).colors();
    const QRect r = option.rect;
    // The view hands the same painter to row after row, so pen, font and render hint must be put
    // back at the end.
    painter->save();
    if (index.row() == 0 || (option.state & QStyle::State_MouseOver)) {
        QColor highlight = c.primary;
        // The first row keeps its stronger tint under the mouse too, so hovering does not hide
        // which row Tab takes.
        highlight.setAlphaF(index.row() == 0 ? 0.1f : 0.06f);
        painter->fillRect(r, highlight);
    }
    const QFont word = font(13);
    painter->setFont(word);
    painter->setPen(c.text);
    const QString command = index.data(Qt::DisplayRole).toString();
    const QRect textRect = r.adjusted(8, 0, -8, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, command);
    // The tag starts 8 px after the measured end of the word, so tags are not aligned in a column.
    int x = textRect.left() + QFontMetrics(word).horizontalAdvance(command) + 8;

    const QString tag = index.data(TagRole).toString();
    const QFont small = font(10);
    const QFontMetrics smallMetrics(small);
    painter->setFont(small);
    if (!tag.isEmpty()) {
        // The 8 px added to the tag's width leave 4 px on each side, since the text is centred in
        // the frame.
        const QRect frame(x, r.center().y() - smallMetrics.height() / 2 - 1, smallMetrics.horizontalAdvance(tag) + 8,
                          smallMetrics.height() + 2);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(c.border);
        // The half-pixel inset puts the one-pixel outline on pixel centres; on whole coordinates
        // antialiasing would smear it over two.
        painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter->setPen(c.textSecondary);
        painter->drawText(frame, Qt::AlignCenter, tag);
    }
    if (index.row() == 0) {
        painter->setPen(c.textSecondary);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("tab"));
    }
    painter->restore();
}
