/*
 * Measures and paints one console entry as a row of time, command icon and wrapped text. sizeHint
 * and paint both take their columns from geometry and their text from layoutFor, so the height
 * reserved is the height drawn. layoutFor caches its results in one of two forms: a table of lines
 * for text that fits a grid of equal cells, or QTextLayout pieces for other text. drawText handles
 * both and skips what lies outside the clip.
 */
#include "ui/frame/console/ConsoleEntryDelegate.h"

#include "core/console/ConsoleEntry.h"
#include "ui/frame/console/ConsoleEntryModel.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskTextStyle.h"

#include <QAbstractItemView>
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

// The cell measurements are kept for one font and replaced when another is asked for, which ends
// the life of the reference returned before.
const ConsoleTextWrap::CellFont &ConsoleEntryDelegate::cells(const QFont &font) const {
    if (!cells_ || cells_->font() != font) cells_.emplace(font);
    return *cells_;
}

// The result lives in the cache, so use the reference before the next call, which may insert or
// clear.
const ConsoleEntryDelegate::Laid &ConsoleEntryDelegate::layoutFor(const QString &text, int width) const {
    // Keyed by the address of the characters, so copies that share one buffer find the same layout
    // without the text being hashed. The width belongs to the key because it decides the wrapping.
    const QPair<const void *, int> key(text.constData(), width);
    auto it = layouts_.find(key);
    if (it != layouts_.end() && it->source.size() == text.size() && it->source == text) return *it;
    // Reached only on a miss. The whole cache goes at once, so the entries still in view are laid
    // out again when next asked for.
    if (layouts_.size() > kMaxLayouts) layouts_.clear();
    Laid laid;
    // The shared copy keeps the buffer alive, so its address cannot pass to another string while
    // this entry is cached. drawText also cuts its lines from it.
    laid.source = text;
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const ConsoleTextWrap::CellFont &cellFont = cells(font);
    if (cellFont.isSingleCell(text)) {
        // The columns are rounded down: a width of 400 with cells of 7.8 gives 51. The pieces stay
        // empty on this path, which is how drawText tells the two forms apart.
        laid.lines = ConsoleTextWrap::wrap(text, int(qMax(1, width) / cellFont.cell()));
        laid.lineHeight = metrics.lineSpacing();
        laid.totalHeight = qreal(laid.lines.size()) * laid.lineHeight;
        return *layouts_.insert(key, std::move(laid));
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    qsizetype from = 0;
    // The "<=" gives a trailing line break its empty last line: for "a\n" the second round starts
    // at 2, the text's size, and lays out an empty piece.
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0) end = text.size();
        // A piece never splits a surrogate pair.
        qsizetype cut = qMin(end, from + kPieceChars);
        // A low surrogate at the cut has its first half just before it, so the cut moves on by one
        // and the piece takes both.
        if (cut < end && text.at(cut).isLowSurrogate()) ++cut;
        auto layout = std::make_shared<QTextLayout>(text.mid(from, cut - from), font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        const qreal top = y;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(qMax(1, width));
            // Lines are placed relative to their piece, whose own top is stored beside it;
            // drawText adds the two together.
            line.setPosition(QPointF(0, y - top));
            y += line.height();
        }
        layout->endLayout();
        laid.pieces.push_back({std::move(layout), top});
        if (cut == text.size()) break;
        // At a line break the next piece starts after it; a cut inside a long line goes on at the
        // cut itself, on a new drawn line.
        from = cut == end ? end + 1 : cut;
    }
    laid.totalHeight = y;
    return *layouts_.insert(key, std::move(laid));
}

void ConsoleEntryDelegate::drawText(QPainter *painter, const Laid &laid, QPointF at, const QRectF &clip) const {
    if (!laid.pieces.empty()) {
        for (const Piece &piece : laid.pieces) {
            const qreal top = at.y() + piece.top;
            // The pieces are stored from top to bottom, so the first one below the clip ends the
            // loop, while those above it are only skipped.
            if (top > clip.bottom()) break;
            if (top + piece.layout->boundingRect().height() < clip.top()) continue;
            piece.layout->draw(painter, QPointF(at.x(), top), {}, clip);
        }
        return;
    }
    // Only the lines that meet the clip.
    const qreal ascent = QFontMetricsF(textFont()).ascent();
    const int count = int(laid.lines.size());
    const int first = qBound(0, int((clip.top() - at.y()) / laid.lineHeight), count);
    const int last = qBound(0, int(std::ceil((clip.bottom() - at.y()) / laid.lineHeight)) + 1, count);
    painter->setFont(textFont());
    for (int i = first; i < last; ++i) {
        const ConsoleTextWrap::Line &line = laid.lines[size_t(i)];
        // Drawing at a point places the baseline there, hence the ascent added to the line's top.
        painter->drawText(QPointF(at.x(), at.y() + i * laid.lineHeight + ascent),
                          laid.source.mid(line.start, line.length));
    }
}

ConsoleEntryDelegate::Geometry ConsoleEntryDelegate::geometry(const QStyleOptionViewItem &option,
                                                              const QModelIndex &index) const {
    Geometry g;
    const bool grouped = index.data(ConsoleEntryModel::GroupedRole).toBool();
    const auto type = ConsoleEntry::Type(index.data(ConsoleEntryModel::TypeRole).toInt());
    g.top = (type == ConsoleEntry::Type::command ? kCommandGap : 0) + kRowPadding;
    g.timeX = option.rect.left() + (grouped ? kIndent : 0);
    // Measured on a fixed sample and not on the entry's own time, so the columns line up from row
    // to row.
    const int timeWidth = QFontMetrics(timeFont()).horizontalAdvance(QStringLiteral("00:00:00"));
    g.iconX = g.timeX + timeWidth + kColumnGap;
    g.textX = g.iconX + kIconWidth + kColumnGap;
    // At least 40, so that a very narrow view still wraps to a usable width; the text then runs
    // past the right edge.
    g.textWidth = qMax(40, option.rect.right() - g.textX - kColumnGap);
    return g;
}

// The height follows from the wrapping, so it holds only for the width in option.rect.
QSize ConsoleEntryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const Geometry g = geometry(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qreal textHeight =
        text.isEmpty() ? QFontMetrics(textFont()).height() : layoutFor(text, g.textWidth).totalHeight;
    const int line = QFontMetrics(timeFont()).height();
    // g.top already contains the upper padding. The text height is rounded up so that a fraction
    // of a pixel does not cut the last line, and a row is never lower than its time.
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
        // The bar of a grouped entry starts below the gap above a command, so the gap stays empty
        // between one command and what came before.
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
        if (index.data(ConsoleEntryModel::AnsweredRole).toBool()) {
            QPainterPath chevron;
            chevron.moveTo(icon.left() + 4, icon.top() + 2);
            chevron.lineTo(icon.left() + 8, icon.center().y());
            chevron.lineTo(icon.left() + 4, icon.bottom() - 2);
            painter->drawPath(chevron);
        } else {
            // Qt counts arcs in sixteenths of a degree, counterclockwise. The minus sign makes the
            // open three-quarter ring turn clockwise as angle_ grows.
            painter->drawArc(icon, -angle_ * 16, 270 * 16);
        }
    }

    QColor textColor = type == ConsoleEntry::Type::command ? accent
                       : type == ConsoleEntry::Type::error ? c.error
                                                           : c.text;
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        painter->setPen(textColor);
        // The same text and width as in sizeHint, so this is normally found in the cache.
        const Laid &laid = layoutFor(text, g.textWidth);
        // The part in view: a painter of a paint event carries no clip of its
        // own, and a 200 KB answer is thousands of lines tall.
        QRectF clip = QRectF(option.rect);
        if (const auto *list = qobject_cast<const QAbstractItemView *>(view_))
            clip = clip.intersected(QRectF(list->viewport()->rect()));
        // clipBoundingRect is empty when no clip is set, and intersecting with it then would hide
        // the whole text.
        if (painter->hasClipping()) clip = clip.intersected(painter->clipBoundingRect());
        drawText(painter, laid, QPointF(g.textX, baselineTop), clip);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Over all of it, the entry the keyboard is on, outlined as the kit rings a focused control.
    if ((option.state & QStyle::State_HasFocus) && VeskFocusRing::usedFromKeyboard(view_)) {
        const qreal w = VeskFocusRing::kWidth;
        painter->setPen(QPen(c.primary, w));
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the rectangle is drawn in by half the width to keep the
        // ring inside the row.
        painter->drawRect(QRectF(r).adjusted(w / 2, w / 2, -w / 2, -w / 2));
    }
    painter->restore();
}
