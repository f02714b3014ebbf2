/*
 * Measures and paints console entries as rows with a clock time, a marker for commands and wrapped
 * text. sizeHint and paint both take their columns from geometry() and their line breaks from
 * layoutFor(), so a row is painted with the same wrapping it was measured with, as long as the
 * width is the same. The laid out text is cached by string and width, because laying out a long
 * answer for each repaint would be slow.
 */
#include "ui/widgets/console/ConsoleEntryDelegate.h"

#include "core/console/ConsoleEntry.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/console/ConsoleEntryModel.h"
#include "ui/widgets/core/VeskTextStyle.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kRowPadding = 2;
constexpr int kColumnGap = 8;
// Layouts kept before the cache starts over (one per entry in view, mostly).
constexpr int kMaxLayouts = 4000;
} // namespace

ConsoleEntryDelegate::ConsoleEntryDelegate(QWidget *view) : QStyledItemDelegate(view), view_(view) {}

QFont ConsoleEntryDelegate::textFont() const {
    VeskTextStyle s;
    s.size = 13;
    s.monospace = true;
    s.family = VeskTextStyle::Family::look;
    const VeskTheme &theme = VeskTheme::holderFor(view_);
    return s.font(theme.data(), theme.kitTextScale());
}

QFont ConsoleEntryDelegate::timeFont() const {
    VeskTextStyle s;
    s.size = 12;
    s.monospace = true;
    s.family = VeskTextStyle::Family::look;
    const VeskTheme &theme = VeskTheme::holderFor(view_);
    return s.font(theme.data(), theme.kitTextScale());
}

// The key is the address of the characters plus the width, so a lookup need not hash a long text.
// An address alone does not prove the text is the same, so a hit also has to match in size and
// then in content. The returned reference is good only while its entry stays in the cache: use it
// before calling this again.
const QTextLayout &ConsoleEntryDelegate::layoutFor(const QString &text, int width) const {
    const QPair<const void *, int> key(text.constData(), width);
    auto it = layouts_.find(key);
    if (it != layouts_.end() && it->source.size() == text.size() && it->source == text) return *it->layout;
    // Checked before the insert, so the cache can hold 4001 layouts; the next miss then drops them
    // all at once.
    if (layouts_.size() > kMaxLayouts) layouts_.clear();
    // A text layout breaks lines only at the line separator.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_shared<QTextLayout>(shown, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // A line needs its width before its height is known, so the position of the next line can
        // be worked out only after this.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    layouts_.insert(key, Laid{text, layout});
    return *layout;
}

ConsoleEntryDelegate::Geometry ConsoleEntryDelegate::geometry(const QStyleOptionViewItem &option,
                                                              const QModelIndex &index) const {
    Geometry g;
    const bool grouped = index.data(ConsoleEntryModel::GroupedRole).toBool();
    const auto type = ConsoleEntry::Type(index.data(ConsoleEntryModel::TypeRole).toInt());
    // top is an offset from the row's upper edge, while the x values below are in the coordinates
    // of option.rect.
    g.top = (type == ConsoleEntry::Type::command ? kCommandGap : 0) + kRowPadding;
    g.timeX = option.rect.left() + (grouped ? kIndent : 0);
    // In a monospaced font this sample is as wide as any HH:mm:ss time, so the later columns line
    // up from row to row.
    const int timeWidth = QFontMetrics(timeFont()).horizontalAdvance(QStringLiteral("00:00:00"));
    g.iconX = g.timeX + timeWidth + kColumnGap;
    g.textX = g.iconX + kIconWidth + kColumnGap;
    // With a right edge of 799 and textX at 100 the text gets 691 pixels. With a right edge of 120
    // only 12 would be left, so it gets 40 and runs past the row, where the clip in paint() cuts
    // it.
    g.textWidth = qMax(40, option.rect.right() - g.textX - kColumnGap);
    return g;
}

// An empty text counts as one line of the text font, and a row is never lower than its time. An
// entry that is not a command, with text 33.2 high and a time line of 15, gets 2 + 34 + 2 = 38
// pixels; rounding up keeps the last line from losing a pixel.
QSize ConsoleEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const Geometry g = geometry(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qreal textHeight = text.isEmpty() ? QFontMetrics(textFont()).height()
                                            : layoutFor(text, g.textWidth).boundingRect().height();
    const int line = QFontMetrics(timeFont()).height();
    return QSize(option.rect.width(), g.top + qMax(int(std::ceil(textHeight)), line) + kRowPadding);
}

void ConsoleEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    const VeskColor &c = VeskTheme::of(view_).colors();
    const Geometry g = geometry(option, index);
    const auto type = ConsoleEntry::Type(index.data(ConsoleEntryModel::TypeRole).toInt());
    const QRect r = option.rect;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        QColor selected = c.primary;
        selected.setAlphaF(0.15f);
        painter->fillRect(r, selected);
    }
    QColor accent = c.primary;
    if (index.data(ConsoleEntryModel::GroupedRole).toBool()) {
        QColor border = accent;
        border.setAlphaF(0.3f);
        // The bar starts below the gap that geometry() leaves above a command, so the gap stays
        // empty.
        painter->fillRect(QRect(r.left(), r.top() + (type == ConsoleEntry::Type::command ? kCommandGap : 0), 2,
                                r.height() - (type == ConsoleEntry::Type::command ? kCommandGap : 0)),
                          border);
    }
    const QFont time = timeFont();
    const QFontMetrics timeMetrics(time);
    const int baselineTop = r.top() + g.top;
    painter->setFont(time);
    painter->setPen(c.textSecondary);
    const QString clock =
        QDateTime::fromMSecsSinceEpoch(index.data(ConsoleEntryModel::TimeRole).toLongLong()).toString("HH:mm:ss");
    painter->drawText(QRect(g.timeX, baselineTop, g.iconX - g.timeX, timeMetrics.height()), Qt::AlignLeft, clock);

    if (type == ConsoleEntry::Type::command) {
        const QRectF icon(g.iconX + 2, baselineTop + (timeMetrics.height() - 12) / 2.0, 12, 12);
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(accent, 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        // An answered command shows a chevron, one still waiting an open ring. Qt counts arcs in
        // sixteenths of a degree and counterclockwise, so 270 * 16 is three quarters of a circle,
        // and the minus turns it clockwise as angle_ grows.
        if (index.data(ConsoleEntryModel::AnsweredRole).toBool()) {
            QPainterPath chevron;
            chevron.moveTo(icon.left() + 4, icon.top() + 2);
            chevron.lineTo(icon.left() + 8, icon.center().y());
            chevron.lineTo(icon.left() + 4, icon.bottom() - 2);
            painter->drawPath(chevron);
        } else {
            painter->drawArc(icon, -angle_ * 16, 270 * 16);
        }
    }

    QColor textColor = type == ConsoleEntry::Type::command ? accent
                       : type == ConsoleEntry::Type::error ? c.error
                                                            : c.text;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        painter->setPen(textColor);
        const QTextLayout &layout = layoutFor(text, g.textWidth);
        // A painter without clipping reports an empty rectangle, which would hide the text; the
        // whole row stands in for it then.
        const QRectF clip = QRectF(option.rect).intersected(QRectF(painter->clipBoundingRect()).isEmpty()
                                                                ? QRectF(option.rect)
                                                                : painter->clipBoundingRect());
        layout.draw(painter, QPointF(g.textX, baselineTop), {}, clip);
    }
    // Undoes the font, pen and antialiasing set above, so the next row starts from the view's own
    // painter state.
    painter->restore();
}
