/*
 * Measures and paints log rows, with both halves built on the same helpers so that the text
 * painted fits the height reported. sizeHint() answers process rows from a per-row cache and calls
 * measure() on a miss; file rows are measured each time. paint() repeats the same steps: the
 * content's left edge, the wrap width, then either counted cells or a text layout. A change to
 * padding, fonts or wrapping in one half has to be made in the other. fonts() supplies the shared
 * measures, and its generation number tells the height cache when they are out of date.
 */
#include "ui/pages/logs/LogRowDelegate.h"

#include "core/logs/LogLineFormat.h"
#include "ui/frame/console/ConsoleTextWrap.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskDateFormat.h"
#include "ui/widgets/core/VeskTextStyle.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

using namespace LogLineFormat;

namespace {
// Row heights add this twice, plus one pixel for the divider line at the bottom.
constexpr int kPad = 4;
constexpr int kMarkerPad = 8;

// Black is pure black; the others are the 500 shades of the Material palette.
QColor ansiColor(AnsiColor color, const QColor &base) {
    switch (color) {
    case AnsiColor::black: return QColor(0, 0, 0);
    case AnsiColor::red: return QColor(0xF4, 0x43, 0x36);
    case AnsiColor::green: return QColor(0x4C, 0xAF, 0x50);
    case AnsiColor::yellow: return QColor(0xFF, 0xEB, 0x3B);
    case AnsiColor::blue: return QColor(0x21, 0x96, 0xF3);
    case AnsiColor::purple: return QColor(0x9C, 0x27, 0xB0);
    case AnsiColor::cyan: return QColor(0x00, 0xBC, 0xD4);
    case AnsiColor::base: break;
    }
    return base;
}
} // namespace

LogRowDelegate::LogRowDelegate(Kind kind, QWidget *view) : QStyledItemDelegate(view), kind_(kind), view_(view) {}

// Checks in two steps. An unchanged holder and revision return at once; otherwise family and scale
// are compared, and only a real difference moves the generation and measures again. A colour
// change therefore costs two comparisons and leaves the cached row heights valid.
const LogRowDelegate::Fonts &LogRowDelegate::fonts() const {
    const VeskTheme &theme = VeskTheme::holderFor(view_);
    if (fonts_.holder == &theme && fonts_.revision == VeskTheme::revision()) return fonts_;
    fonts_.holder = &theme;
    fonts_.revision = VeskTheme::revision();
    const QString family = theme.data().fontFamily(true);
    const qreal scale = theme.kitTextScale();
    if (family == fonts_.family && scale == fonts_.scale) return fonts_;
    ++fonts_.generation;
    fonts_.family = family;
    fonts_.scale = scale;
    fonts_.normal = font(12);
    fonts_.medium = font(12, true);
    const QFontMetricsF metrics(fonts_.normal);
    fonts_.lineHeight = QFontMetrics(fonts_.normal).height();
    fonts_.errWidth = QFontMetrics(fonts_.medium).horizontalAdvance(QStringLiteral("ERR"));
    // A time of another year, late in the day, is the longest a row shows;
    // month names differ in width.
    int widestTime = 0;
    for (int month = 1; month <= 12; ++month)
        widestTime =
            qMax(widestTime, QFontMetrics(fonts_.normal)
                                 .horizontalAdvance(formatDate(QDateTime(QDate(2000, month, 28), QTime(23, 58)))));
    // The time is drawn from kPad, so the column holds that, the widest time and the gap. A widest
    // time of 150 gives 4 + 150 + 16 = 170; one of 140 gives 160, and the minimum of 166 holds.
    fonts_.timeColumn = qMax(int(kTimeColumn), kPad + widestTime + kTimeGap);
    // Equal advances for a wide and a narrow letter are taken to mean a monospaced font. Otherwise
    // the cell is 0, which sends measure() and paint() to the text layout instead of counting.
    const qreal cell = metrics.horizontalAdvance(QLatin1Char('M'));
    fonts_.cell = metrics.horizontalAdvance(QLatin1Char('i')) == cell ? cell : 0;
    const QRectF page(0, 0, 1000, 1000);
    // The step is the difference between two lines and one, so it includes any space the font puts
    // between lines, which a single line's height would not show.
    fonts_.firstLine = metrics.boundingRect(page, Qt::TextWrapAnywhere, QStringLiteral("x")).height();
    fonts_.lineStep =
        metrics.boundingRect(page, Qt::TextWrapAnywhere, QStringLiteral("x\nx")).height() - fonts_.firstLine;
    return fonts_;
}

QFont LogRowDelegate::font(qreal size, bool medium) const {
    VeskTextStyle s;
    s.size = size;
    s.monospace = true;
    s.medium = medium;
    s.family = VeskTextStyle::Family::look;
    const VeskTheme &theme = VeskTheme::holderFor(view_);
    return s.font(theme.data(), theme.kitTextScale());
}

// For a row of 600 and content at 170 this gives 600 - 170 - 4 - 1 = 425. In a very narrow view it
// stops at 39, so the width never reaches zero or below.
int LogRowDelegate::wrapWidth(int rowWidth, int contentX) {
    // One pixel narrower than the rest of the row: its right edge.
    return qMax(40, rowWidth - contentX - kPad) - 1;
}

// Callers check that the cell is above 0 first, as it is the divisor. A width of 425 with cells of
// 7.2 holds 59 columns; the part of a cell left over is dropped, and at least one column remains.
int LogRowDelegate::columns(int textWidth) const { return qMax(1, int(textWidth / fonts().cell)); }

qreal LogRowDelegate::laidOut(QTextLayout &layout, const QString &text, int textWidth) const {
    // Between words where a line can break there, inside a word only when it
    // is longer than a line: a number is never cut in two to fill a line.
    QString shown = text;
    // QTextLayout does not break at a newline character, only at a line separator. The replacement
    // is one character for one, so positions in the text stay the same.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(fonts().normal);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(textWidth);
        l.setPosition(QPointF(0, height));
        height += l.height();
    }
    layout.endLayout();
    return height;
}

// Measured from the row's left edge. paint() works out the same x from TimeRole itself, so
// HasTimeRole must be true exactly when that text is not empty, or the text would wrap at another
// width than the one measured.
int LogRowDelegate::contentX(const QModelIndex &index) const {
    int x = index.data(HasTimeRole).toBool() ? fonts().timeColumn : 0;
    if (index.data(StderrRole).toBool()) x += fonts().errWidth + kErrGap;
    return x + kPad;
}

// Ties the height cache to one model. Changing models drops the old connections and all heights,
// since row numbers mean nothing across models. The cache may be shorter than the model, so each
// handler below limits itself to the rows it has.
void LogRowDelegate::followModel(const QAbstractItemModel *model) const {
    if (followed_ == model) return;
    if (followed_) disconnect(followed_, nullptr, this, nullptr);
    followed_ = model;
    heights_.clear();
    if (!model) return;
    auto *self = const_cast<LogRowDelegate *>(this);
    // Moved with the rows before anyone can ask for the rows that change.
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, self, [self](const QModelIndex &, int first, int last) {
        // Rows inserted past the cached part move nothing and are added as zeros by sizeHint().
        // With 5 heights, inserting rows 2 to 3 puts two zeros at 2, and the old row 2 becomes row
        // 4.
        if (size_t(first) > self->heights_.size()) return;
        self->heights_.insert(self->heights_.begin() + first, size_t(last - first + 1), 0);
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, self, [self](const QModelIndex &, int first, int last) {
        // Both ends are cut to the cached size: with 10 heights, removing rows 8 to 12 erases only
        // 8 and 9.
        const size_t from = std::min(size_t(first), self->heights_.size());
        const size_t to = std::min(size_t(last) + 1, self->heights_.size());
        self->heights_.erase(self->heights_.begin() + qsizetype(from), self->heights_.begin() + qsizetype(to));
    });
    connect(model, &QAbstractItemModel::dataChanged, self, [self](const QModelIndex &from, const QModelIndex &to) {
        // The end is one past the last changed row. For an invalid index, row -1 wraps round to an
        // end of 0, and nothing is cleared.
        const size_t end = std::min(size_t(to.row()) + 1, self->heights_.size());
        for (size_t row = size_t(std::max(0, from.row())); row < end; ++row) self->heights_[row] = 0;
    });
    // These three notices do not say simply where each row went, so every height is dropped.
    connect(model, &QAbstractItemModel::modelReset, self, [self] { self->forgetHeights(); });
    connect(model, &QAbstractItemModel::layoutChanged, self, [self] { self->forgetHeights(); });
    connect(model, &QAbstractItemModel::rowsMoved, self, [self] { self->forgetHeights(); });
}

QSize LogRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const Fonts &f = fonts();
    if (kind_ == Kind::file) return measure(option, index, 0);
    const int viewWidth = static_cast<QAbstractItemView *>(view_)->viewport()->width();
    followModel(index.model());
    // Wrapping depends on the width and the fonts, so a change in either makes every cached height
    // useless.
    if (viewWidth != heightsWidth_ || f.generation != heightsGeneration_) {
        heights_.clear();
        heightsWidth_ = viewWidth;
        heightsGeneration_ = f.generation;
    }
    // A marker row is kept negative: its width is the option's.
    const size_t row = size_t(index.row());
    if (row < heights_.size() && heights_[row] != 0)
        return heights_[row] > 0 ? QSize(viewWidth, heights_[row]) : QSize(option.rect.width(), -heights_[row]);
    const QSize size = measure(option, index, viewWidth);
    // Grows to the whole model at once, so a first pass over many rows does not resize for each of
    // them.
    if (row >= heights_.size()) heights_.resize(size_t(index.model()->rowCount()), 0);
    if (row < heights_.size()) heights_[row] = index.data(MarkerRole).toBool() ? -size.height() : size.height();
    return size;
}

QSize LogRowDelegate::measure(const QStyleOptionViewItem &option, const QModelIndex &index, int viewWidth) const {
    const Fonts &f = fonts();
    if (index.data(MarkerRole).toBool()) return QSize(option.rect.width(), f.lineHeight + 2 * kMarkerPad + 1);
    const QString text = index.data(Qt::DisplayRole).toString();
    const int x = contentX(index);
    if (kind_ == Kind::file) {
        // Each run is measured in its own weight, as paint() draws it, because bold text may be
        // wider than normal text.
        int width = 0;
        for (const AnsiRun &run : parseAnsi(text))
            width += QFontMetrics(font(12, run.bold)).horizontalAdvance(run.text);
        return QSize(x + width + kPad, f.lineHeight + 2 * kPad + 1);
    }
    const int textWidth = wrapWidth(viewWidth, x);
    int height = 0;
    if (f.cell > 0 && ConsoleTextWrap::isSingleCell(text)) {
        // Counted: every character is one cell.
        const qsizetype lines = qMax<qsizetype>(1, ConsoleTextWrap::lineCount(text, columns(textWidth)));
        // Three lines with a first line of 15 and a step of 15 make 15 + 2 * 15 = 45. Rounding up
        // keeps a fraction of a pixel from cutting off the last line.
        height = int(std::ceil(f.firstLine + qreal(lines - 1) * f.lineStep));
    } else {
        QTextLayout layout;
        height = int(std::ceil(laidOut(layout, text, textWidth)));
    }
    // The text height is at least one line, so a row with an empty message still has room for its
    // time.
    return QSize(viewWidth, qMax(height, f.lineHeight) + 2 * kPad + 1);
}

void LogRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const VeskColor &c = VeskTheme::of(view_).colors();
    const QRect r = option.rect;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        QColor selected = c.primary;
        selected.setAlphaF(0.15f);
        painter->fillRect(r, selected);
    }
    painter->setPen(c.divider);
    // Drawn on the last pixel row inside the rectangle, the one pixel added to each height; the
    // text band below leaves it out.
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont normal = font(12);
    painter->setFont(normal);
    if (index.data(MarkerRole).toBool()) {
        painter->setPen(c.textSecondary);
        painter->drawText(r.adjusted(0, kMarkerPad, 0, -kMarkerPad), Qt::AlignCenter, text);
        // The early return needs its own restore to match the save above.
        painter->restore();
        return;
    }
    const QRect line = r.adjusted(0, kPad, 0, -kPad - 1);
    const QString time = index.data(TimeRole).toString();
    if (!time.isEmpty()) {
        painter->setPen(c.textSecondary);
        painter->drawText(QRect(r.left() + kPad, line.top(), fonts().timeColumn - kPad, line.height()),
                          Qt::AlignLeft | Qt::AlignTop, time);
    }
    int x = r.left() + (time.isEmpty() ? 0 : fonts().timeColumn) + kPad;
    const bool isStderr = index.data(StderrRole).toBool();
    if (isStderr) {
        painter->setFont(font(12, true));
        painter->setPen(c.error);
        // The width of 100 is only a box to draw in; the content moves on by the measured width of
        // the word, as in contentX().
        painter->drawText(QRect(x, line.top(), 100, line.height()), Qt::AlignLeft | Qt::AlignTop,
                          QStringLiteral("ERR"));
        x += QFontMetrics(font(12, true)).horizontalAdvance(QStringLiteral("ERR")) + kErrGap;
        painter->setFont(normal);
    }
    if (kind_ == Kind::process) {
        painter->setPen(isStderr ? c.error : c.text);
        const Fonts &f = fonts();
        // The row's width stands for the viewport width used in measure(). The list makes rows as
        // wide as the view, so both wrap at the same place.
        const int textWidth = wrapWidth(r.width(), x - r.left());
        if (f.cell > 0 && ConsoleTextWrap::isSingleCell(text)) {
            // Line by line as counted, only the lines the view shows.
            const qreal ascent = QFontMetricsF(normal).ascent();
            // The row rectangle is in viewport coordinates, so the visible part runs from 0 to the
            // viewport's height. For text starting at -300 with a step of 15, the first 19 lines
            // are skipped and drawing starts with the one at -15.
            const int shownTop = 0, shownBottom = static_cast<QAbstractItemView *>(view_)->viewport()->height();
            qreal top = line.top();
            for (const ConsoleTextWrap::Line &piece : ConsoleTextWrap::wrap(text, columns(textWidth))) {
                if (top > shownBottom) break;
                if (top + f.lineStep >= shownTop)
                    painter->drawText(QPointF(x, top + ascent), text.mid(piece.start, piece.length));
                top += f.lineStep;
            }
        } else {
            QTextLayout layout;
            laidOut(layout, text, textWidth);
            layout.draw(painter, QPointF(x, line.top()));
        }
    } else {
        // One baseline, taken from the normal font, serves all runs, so bold and normal pieces
        // stand level.
        const int baseline = line.top() + QFontMetrics(normal).ascent();
        for (const AnsiRun &run : parseAnsi(text)) {
            const QFont runFont = font(12, run.bold);
            painter->setFont(runFont);
            painter->setPen(ansiColor(run.color, c.text));
            painter->drawText(QPoint(x, baseline), run.text);
            x += QFontMetrics(runFont).horizontalAdvance(run.text);
        }
    }
    painter->restore();
}
