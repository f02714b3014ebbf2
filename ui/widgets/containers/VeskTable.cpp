/*
 * Lays out and scrolls a table whose cells come from a VeskTableModel, and turns pointer and key
 * events into selection, sorting, column resizing and menus. Model signals and viewport resizes
 * lead to autoSizeColumns, which measures the cells, fits the widths to the view and may send
 * columns to lines at each row's foot; updateScrollRanges follows. The rect methods work out
 * places from those widths and the scroll bars, and hit testing and menus use the same rects. The
 * selected and the current row are remembered by id as well as index, because the model may
 * reorder its rows.
 */
#include "ui/widgets/containers/VeskTable.h"

#include "ui/widgets/core/VeskElision.h"

#include "core/utils/Async.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskKeepInView.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskTableAccessible.h"
#include "ui/widgets/containers/VeskTableColumnSizer.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskClipboard.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/feedback/VeskSnackBar.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {
using Sizer = VeskTableColumnSizer;
constexpr qreal kButton = 28;

} // namespace

VeskTable::VeskTable(VeskTableModel *model, const VeskTableOptions &options, QWidget *parent)
    : QAbstractScrollArea(parent), model_(model), options_(options),
      watcher_(new VeskThemeWatcher(this, [this] { lookChanged(); })),
      buttonTooltip_(new VeskTooltip(viewport(), QStringLiteral("More actions"), {}, false)),
      cellTooltip_(new VeskTooltip(viewport(), QString(), {}, false)) {
    setObjectName(QStringLiteral("veskTable"));
    setFrameShape(QFrame::NoFrame);
    VeskScrollArea::useKitScrollBars(this);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    headers_ = model_->headers();
    // Placeholder widths: the real ones need a viewport width, which the first resizeEvent brings.
    widths_ = QList<qreal>(headers_.size(), Sizer::kMinWidth);
    rowCount_ = model_->rowCount();
    lastTextScale_ = VeskTheme::holderFor(this).kitTextScale();
    lastFontFamily_ = lookFontFamily();
    connect(model_, &QAbstractItemModel::modelReset, this, &VeskTable::modelChanged);
    connect(model_, &QAbstractItemModel::headerDataChanged, this, &VeskTable::modelChanged);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &VeskTable::modelChanged);
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { rowsChanged(false); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { rowsChanged(false); });
    connect(model_, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    // Cells changed in place (an age moving on with the clock) may need
    // more room than their column had: sized again a turn later, once.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
        // Before the first resize there is no width to fit, and resizeEvent sizes the columns then
        // anyway.
        if (lastWidth_) resizeColumnsLater();
    });
    // Changed data may put another row's id at the current index, so the keyboard's row is looked
    // up by its id again.
    connect(model_, &QAbstractItemModel::dataChanged, this, &VeskTable::followCurrentRow);
    setFocusPolicy(Qt::StrongFocus);
    VeskTableAccessible::install();
    // Header names and cell values are cut with an ellipsis where a column is narrower.
    VeskElision::markOnPurpose(this);
    // Both calls come after the headers, widths and row count are read, since they decide from
    // them whether there is anything to focus or scroll.
    updateFocusPolicy();
    updateScrollRanges();
}

const VeskThemeData &VeskTable::theme() const { return watcher_->data(); }

bool VeskTable::dorvaneStyle(const VeskThemeData &t) { return t.style() == VeskThemeStyle::dorvaneV2; }

QString VeskTable::lookFontFamily() const {
    const auto &chrome = theme().chrome();
    return chrome.forcedFontFamily.value_or(chrome.fontFamily);
}

// In other styles this column is absent, and the model's menu items are reached through
// openCellMenu.
bool VeskTable::showsActionsColumn() const { return model_ && model_->hasContextMenu() && dorvaneStyle(theme()); }

int VeskTable::headerHeight() const {
    // Every row's and cell's place needs it: worked out again only when the look or the scale moved.
    const bool d = dorvaneStyle(theme());
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const QString family = theme().fontFamily(false);
    HeaderHeight &h = headerHeight_;
    // A negative height counts as not worked out yet.
    if (h.height < 0 || h.dorvane != d || h.scale != scale || h.family != family) {
        const qreal pad = d ? 6 : 10;
        const QFontMetricsF fm(Sizer::cellFont(theme(), d ? 12 : 13, true, false, scale));
        // The one pixel added at the end lies below the header cells: headerCellRect is a pixel
        // shorter than the header.
        h = {d, scale, family, int(std::ceil(qMax(fm.height(), kHandleHeight) + 2 * pad)) + 1};
    }
    return h.height;
}

qreal VeskTable::contentWidth() const {
    qreal w = 0;
    for (qreal c : widths_) w += c;
    // A column under the others takes no place across.
    const int beside = int(widths_.size()) - int(underColumns_.size());
    // With five columns and two of them under the others, three stand side by side with two gaps.
    // The two add nothing to the sum above either, as autoSizeColumns gives them a width of 0.
    w += qMax(0, beside - 1) * Sizer::kGap;
    if (showsActionsColumn()) w += Sizer::kActionsWidth;
    return w;
}

// Zero or negative: added to a place in the content, it gives the place in the viewport.
qreal VeskTable::xOffset() const { return -horizontalScrollBar()->value(); }

qreal VeskTable::columnX(int column) const {
    if (isUnder(column)) return xOffset();
    qreal x = xOffset();
    for (int i = 0; i < column && i < widths_.size(); ++i)
        if (!isUnder(i)) x += widths_[i] + Sizer::kGap;
    return x;
}

QRectF VeskTable::headerCellRect(int column) const {
    if (isUnder(column)) return QRectF(columnX(column), 0, 0, headerHeight() - 1);
    return QRectF(columnX(column), 0, widths_.value(column), headerHeight() - 1);
}

QRectF VeskTable::resizeHandleRect(int column) const {
    // Handles lie between the columns beside one another only.
    bool followed = false;
    for (int i = column + 1; i < widths_.size(); ++i) followed = followed || !isUnder(i);
    // An empty rect contains no point, so the pointer code finds no handle for such a column.
    if (isUnder(column) || !followed) return {};
    const QRectF cell = headerCellRect(column);
    return QRectF(cell.right(), (headerHeight() - 1 - kHandleHeight) / 2, kHandleWidth, kHandleHeight);
}

QRectF VeskTable::rowRect(int row) const {
    const int h = rowHeight();
    // Rows start under the header, which does not scroll up with them. With a header of 37, rows
    // of 40 and a scroll value of 100, row 3 starts at 37 + 120 - 100 = 57.
    const qreal y = headerHeight() + row * h - verticalScrollBar()->value();
    return QRectF(xOffset(), y, contentWidth(), h);
}

QRectF VeskTable::cellRect(int row, int column) const {
    const QRectF r = rowRect(row);
    if (underColumns_.isEmpty()) return QRectF(columnX(column), r.top(), widths_.value(column), r.height());
    // The columns under the others share the row's foot, one after another,
    // within the view: scrolled sideways, a status stays where it can be
    // read. The last one takes the rest of the line.
    const qreal under = underHeight();
    if (isUnder(column)) {
        const qreal line = underLineHeight();
        const int at = underLine_.value(column);
        const qreal left = qMax<qreal>(r.left(), 0) + underX_.value(column);
        const qreal end = qMin<qreal>(r.right(), viewport()->width());
        // The last on its line takes the rest of it.
        bool last = true;
        for (int u : underColumns_)
            if (u > column && underLine_.value(u) == at) last = false;
        const qreal right = last ? end : qMin(end, left + underWidths_.value(column));
        return QRectF(left, r.bottom() - under + at * line, qMax<qreal>(0, right - left), line);
    }
    return QRectF(columnX(column), r.top(), widths_.value(column), r.height() - under);
}

qreal VeskTable::underLineHeight() const {
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    return std::ceil(cellFonts(theme(), false, scale).mainMetrics->height()) + 4;
}

QRectF VeskTable::actionButtonRect(int row) const {
    // Counting the cells means fetching the row from the model; a caller that already holds them
    // can pass their number to the other overload.
    return actionButtonRect(row, model_ ? int(model_->cells(row, false).size()) : 0);
}

QRectF VeskTable::actionButtonRect(int row, int cellCount) const {
    QRectF r = rowRect(row);
    // A row with fewer cells than headers ends after its last cell (of those
    // beside one another), level with them.
    int last = qMin(cellCount, int(widths_.size())) - 1;
    while (last >= 0 && isUnder(last)) --last;
    if (!underColumns_.isEmpty()) r.setBottom(r.bottom() - underHeight());
    const qreal boxLeft = last >= 0 ? columnX(last) + widths_[last] : r.left();
    // The button is centred in the actions column, which starts straight after the last cell
    // without a gap, just as contentWidth adds it.
    return QRectF(boxLeft + (Sizer::kActionsWidth - kButton) / 2, r.top() + (r.height() - kButton) / 2, kButton,
                  kButton);
}

int VeskTable::rowAt(const QPointF &pos) const {
    if (pos.y() < headerHeight()) return -1;
    // The inverse of rowRect: with a header of 37, rows of 40 and a scroll value of 100, a point
    // at y = 60 gives 123 / 40, so row 3.
    const int row = int(std::floor((pos.y() - headerHeight() + verticalScrollBar()->value()) / qreal(rowHeight())));
    if (row < 0 || row >= rowCount_) return -1;
    // The empty space right of the last column belongs to no row, so it neither hovers nor selects
    // one.
    if (pos.x() < xOffset() || pos.x() >= xOffset() + contentWidth()) return -1;
    return row;
}

int VeskTable::columnAt(const QPointF &pos) const {
    // The foot of a row holds the column under the others.
    if (!underColumns_.isEmpty() && pos.y() >= headerHeight() && pos.x() >= xOffset() &&
        pos.x() < xOffset() + contentWidth()) {
        const int rowH = rowHeight();
        const qreal inRow = std::fmod(pos.y() - headerHeight() + verticalScrollBar()->value(), qreal(rowH));
        if (inRow >= rowH - underHeight()) {
            const int row = qMax(0, rowAt(pos));
            int found = -1;
            // Among the cells on the point's line, the last one that starts at or before the point
            // wins. The first on the line is taken wherever the point is, so a point in a gap at
            // the foot still belongs to a column.
            for (int u : underColumns_) {
                const QRectF cell = cellRect(row, u);
                if (pos.y() >= cell.top() && pos.y() < cell.bottom() && (found < 0 || pos.x() >= cell.left()))
                    found = u;
            }
            if (found >= 0) return found;
        }
    }
    // A point in the gap between two columns, or right of the last, matches none and gives -1.
    for (int i = 0; i < widths_.size(); ++i) {
        if (isUnder(i)) continue;
        const qreal x = columnX(i);
        if (pos.x() >= x && pos.x() < x + widths_[i]) return i;
    }
    return -1;
}

QColor VeskTable::rowFill(int row) const {
    const auto &c = theme().colors();
    const bool selected = model_ && selectedRowId_ && model_->rowId(row) == *selectedRowId_;
    const bool hovered = row == hoveredRow_;
    const std::optional<QColor> own = model_ ? model_->rowBackgroundColor(row) : std::nullopt;
    // In both branches the selection wins over the hover, and the hover over the model's own row
    // colour.
    if (dorvaneStyle(theme())) {
        if (selected) return c.surfaceSecondary;
        if (hovered) return veskWithOpacity(c.surfaceSecondary, 0.5);
        return own.value_or(Qt::transparent);
    }
    if (selected || hovered) return c.surface;
    return own.value_or(Qt::transparent);
}

// --- configuration -----------------------------------------------------------

void VeskTable::setSelectedRowId(std::optional<QString> id) {
    if (id == selectedRowId_) return;
    selectedRowId_ = std::move(id);
    // Brought up to date at once, because updateScrollRanges takes selectedIndex_ as the row's
    // place before a new layout.
    selectedIndex_ = selectedRow();
    viewport()->update();
}

int VeskTable::selectedRow() const {
    if (!selectedRowId_ || !model_) return -1;
    // The model is asked instead of rowCount_, which lags behind until rowsChanged has run.
    const int count = model_->rowCount();
    // selectedIndex_ remembers where the id was last found. It is checked first, and the rows are
    // searched only when another id stands there; the first match is taken, and an id the model
    // does not have gives -1.
    if (selectedIndex_ >= 0 && selectedIndex_ < count && model_->rowId(selectedIndex_) == *selectedRowId_)
        return selectedIndex_;
    selectedIndex_ = -1;
    for (int row = 0; row < count; ++row)
        if (model_->rowId(row) == *selectedRowId_) return selectedIndex_ = row;
    return -1;
}

void VeskTable::setBackdrop(std::function<QColor()> color) {
    backdrop_ = std::move(color);
    updateBackdrop();
}

bool VeskTable::paintsItsBackdrop() const { return viewport()->testAttribute(Qt::WA_OpaquePaintEvent); }

void VeskTable::updateBackdrop() {
    // WA_OpaquePaintEvent promises Qt that painting covers the whole viewport, so Qt does not
    // clear it first. That holds only for a colour with full alpha: through a translucent one,
    // earlier pixels would remain.
    const bool opaque = backdrop_ && backdrop_().alpha() == 255;
    if (opaque != paintsItsBackdrop()) viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    viewport()->update();
}

// Sets what the header shows: unlike handleSort, it neither sorts the model nor calls onSort_. A
// missing direction counts as ascending.
void VeskTable::setSortState(std::optional<int> column, std::optional<bool> ascending) {
    const bool changed = column != sortColumn_;
    sortColumn_ = column;
    sortAscending_ = ascending.value_or(true);
    // Another direction in the same column needs no more room, so only a change of column fits the
    // header again.
    if (changed) fitSortedHeader();
    viewport()->update();
}

void VeskTable::modelChanged() {
    if (!model_) return;
    const QList<VeskTableHeaderCell> headers = model_->headers();
    const bool countChanged = headers.size() != headers_.size();
    headers_ = headers;
    // Widths are kept by index and mean nothing for another set of columns, so they start over
    // until rowsChanged sizes them.
    if (countChanged) widths_ = QList<qreal>(headers_.size(), Sizer::kMinWidth);
    // Columns or rows replaced whole.
    rowsChanged(countChanged || model_->rowCount() != rowCount_);
}

void VeskTable::rowsChanged(bool whole) {
    if (!model_) return;
    const int count = model_->rowCount();
    const int before = rowCount_;
    rowCount_ = count;
    if (lastWidth_ && (whole || count != before)) {
        // Rows replaced whole, and the first rows of an empty table, are sized
        // before anything paints them (sized a turn later they would be
        // painted twice, first in the old widths); rows coming one by one are
        // sized once, a turn later.
        if (whole || (before == 0 && count > 0)) {
            // Clears a sizing that is still queued: its timer finds the flag down and does
            // nothing, as the columns are sized right here.
            resizeQueued_ = false;
            autoSizeColumns(*lastWidth_);
        } else {
            resizeColumnsLater();
        }
    }
    if (hoveredRow_ >= rowCount_) hoveredRow_ = -1;
    followCurrentRow();
    // A column that is gone falls back to -1, which stands for the row as a whole.
    if (currentColumn_ >= headers_.size()) currentColumn_ = -1;
    updateFocusPolicy();
    updateScrollRanges();
    viewport()->update();
}

void VeskTable::updateFocusPolicy() {
    // Without rows there is nothing to stop at in the body: the table is a
    // Tab stop only through a header that sorts, and none at all without one.
    const bool header = firstSortingHeader() >= 0;
    // The last row went while the focus was in the body: it moves up to the header, where keys
    // still have something to act on.
    if (rowCount_ == 0 && hasFocus() && header && !inHeader_) {
        inHeader_ = true;
        if (!headerSorts(currentHeader_)) currentHeader_ = firstSortingHeader();
        announceFocus();
    }
    const Qt::FocusPolicy policy = rowCount_ > 0 || header ? Qt::StrongFocus : Qt::NoFocus;
    if (policy == focusPolicy()) return;
    const bool had = hasFocus();
    setFocusPolicy(policy);
    // The new policy only stops focus from coming in; the focus held now has to be passed on
    // explicitly.
    if (policy == Qt::NoFocus && had) focusNextChild();
}

void VeskTable::lookChanged() {
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const QString family = lookFontFamily();
    // Sizing starts from the measured cells and so drops widths dragged by hand. It is done only
    // when the text scale or the font family differs, and a mere change of colours keeps them.
    if ((scale != lastTextScale_ || family != lastFontFamily_) && lastWidth_) resizeColumns(*lastWidth_);
    lastTextScale_ = scale;
    lastFontFamily_ = family;
    updateScrollRanges();
    // Another look may put the table on another colour.
    updateBackdrop();
}

// --- sizing --------------------------------------------------------------------

namespace {
QList<bool> cutFirstOf(const QList<VeskTableHeaderCell> &headers) {
    QList<bool> out;
    for (const VeskTableHeaderCell &h : headers) out.append(h.cutFirst);
    return out;
}
} // namespace

void VeskTable::autoSizeColumns(qreal available) {
    if (!model_) return;
    // The actions column is not among widths_, so its room is set aside before the others are
    // fitted.
    const qreal usable = showsActionsColumn() ? available - Sizer::kActionsWidth : available;
    const VeskThemeData &t = theme();
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    bool secondLines = false;
    auto result = Sizer::measure(
        headers_, sortColumn_, model_->rowCount(), [this](int row) { return model_->cells(row, false); },
        [&](const VeskTableHeaderCell &h) {
            if (h.plain) return Sizer::measureHeader(h, t, scale);
            // Header widths are kept by name next to the fonts they were measured with, so
            // repeated sizings do not measure the same names again. Plain headers are measured
            // each time.
            QHash<QString, qreal> &kept = cellFonts(t, false, scale).headerWidths;
            if (const auto it = kept.constFind(h.name); it != kept.constEnd()) return *it;
            // Emptied at 200 names, so that a table whose headers keep changing does not make it
            // grow without end.
            if (kept.size() >= 200) kept.clear();
            return *kept.insert(h.name, Sizer::measureHeader(h, t, scale));
        },
        [&](const VeskTableCell &c) {
            // Noted in passing: rowHeight leaves room for a second line only if a measured cell
            // has one. A cell that paints itself does not count.
            secondLines = secondLines || (c.secondaryValue && !c.paint);
            const CellFonts &fonts = cellFonts(t, c.monospace, scale);
            return Sizer::measureCell(
                c, [&](const QString &text, bool small) { return measuredWidth(fonts, small, text); });
        },
        Sizer::kSortArrow * scale);
    // The raw measurements are kept for calls between two sizings: leastWidth works from all three
    // lists, and updateColumnResize reads the floors.
    floors_ = result.floors;
    measured_ = result.widths;
    fixed_ = result.fixed;
    // Each sizing starts with all columns beside one another again, so a view that has grown wider
    // brings back those that went under. This comes before the loops below, since isUnder goes by
    // this list.
    underColumns_.clear();
    underWidths_ = QList<qreal>(result.widths.size(), 0);
    underLine_ = QList<int>(result.widths.size(), 0);
    underX_ = QList<qreal>(result.widths.size(), 0);
    underLines_ = 0;
    widths_ = fitted(result.widths, result.fixed, result.floors, cutFirstOf(headers_), usable, scale);
    if (options_.fitToView) {
        // No room beside the others even so: the columns that may go under
        // them do, the rightmost first, until the others share the row's
        // width.
        const auto total = [](const QList<qreal> &widths) {
            qreal sum = qMax(0, int(widths.size()) - 1) * Sizer::kGap;
            for (qreal w : widths) sum += w;
            return sum;
        };
        QList<int> candidates;
        // Collected from right to left. A fixed column stays where it is, and so does the only
        // column of a table, as there would be nothing to stand under.
        for (int i = int(headers_.size()) - 1; i >= 0 && headers_.size() > 1; --i)
            if (headers_[i].goesUnder && !result.fixed.value(i) && i < result.widths.size()) candidates << i;
        qreal sum = total(widths_);
        // One column goes under per round, and those left are fitted afresh from their measured
        // widths, so they can win back what the round before took from them. The loop ends as soon
        // as they fit; up to half a pixel over is rounding.
        for (int next = 0; next < candidates.size() && sum > usable + 0.5; ++next) {
            underColumns_ << candidates[next];
            std::sort(underColumns_.begin(), underColumns_.end());
            QList<qreal> widths, floors;
            QList<bool> fixed, cutFirst;
            const QList<bool> allCutFirst = cutFirstOf(headers_);
            for (int i = 0; i < result.widths.size(); ++i) {
                if (isUnder(i)) continue;
                widths << result.widths[i];
                floors << result.floors.value(i);
                fixed << result.fixed.value(i);
                cutFirst << allCutFirst.value(i);
            }
            widths = fitted(widths, fixed, floors, cutFirst, usable, scale);
            sum = total(widths);
            // Puts a 0 back at each place left out above, so that widths_ stays indexed by the
            // model's columns. The list must be in ascending order for this: with columns 1 and 3
            // of five under, 100, 80, 60 becomes 100, 0, 80, 60 and then 100, 0, 80, 0, 60.
            for (int u : underColumns_) widths.insert(u, 0);
            widths_ = widths;
        }
        // At the foot a column is not stretched or shrunk with the others: it gets its measured
        // width and that of its label.
        for (int u : underColumns_) underWidths_[u] = result.widths[u] + underLabelWidth(u);
    }
    placeUnderColumns(usable);
    // Set before updateScrollRanges, because the row height it uses depends on it, as it does on
    // the lines placed just above.
    secondLines_ = secondLines;
    updateScrollRanges();
}

// The columns under the others follow one another on the row's foot, on as
// many lines as the width needs: one that would run past the line's end
// starts the next.
void VeskTable::placeUnderColumns(qreal width) {
    underLines_ = underColumns_.isEmpty() ? 0 : 1;
    qreal x = 0;
    for (int u : underColumns_) {
        // The test for x > 0 keeps a column wider than the whole line on a line of its own instead
        // of leaving an empty one before it. In a width of 300, columns of 180 and 150 take two
        // lines, since only 120 is left after the first.
        if (x > 0 && x + underWidths_[u] > width + 0.5) {
            ++underLines_;
            x = 0;
        }
        underLine_[u] = underLines_ - 1;
        underX_[u] = x;
        x += underWidths_[u] + Sizer::kGap;
    }
}

// Works out how narrow the table can get from the last measurement, so it is 0 before the first
// sizing. Every column that may go under counts as being there, whether or not it is at present.
qreal VeskTable::leastWidth() const {
    if (measured_.isEmpty()) return 0;
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const qreal floor = Sizer::kMinWidth * qMin(scale, Sizer::kMaxTextScale);
    const QList<bool> cutFirst = cutFirstOf(headers_);
    const bool marked = std::any_of(cutFirst.begin(), cutFirst.end(), [](bool b) { return b; });
    const auto under = [&](int i) {
        return options_.fitToView && headers_.value(i).goesUnder && !fixed_.value(i) && headers_.size() > 1;
    };
    qreal sum = 0;
    int beside = 0;
    for (int i = 0; i < measured_.size(); ++i) {
        if (under(i)) continue;
        // Once any header is marked cutFirst, only the marked columns count as able to shrink, and
        // the rest keep their measured width.
        const bool gives = options_.fitToView && !fixed_.value(i) && (!marked || cutFirst.value(i));
        // A column already narrower than the limit counts as it is: measured at 45 with a limit of
        // 60, it adds 45.
        sum += gives ? qMin(measured_[i], qMax(floor, floors_.value(i))) : measured_[i];
        ++beside;
    }
    sum += qMax(0, beside - 1) * Sizer::kGap;
    if (showsActionsColumn()) sum += Sizer::kActionsWidth;
    return sum;
}

QList<qreal> VeskTable::fitted(const QList<qreal> &measured, const QList<bool> &fixed, const QList<qreal> &floors,
                               const QList<bool> &cutFirst, qreal usable, qreal scale) const {
    // The lists run in parallel. autoSizeColumns calls this for all the columns and again for
    // those left beside one another, so each list passed in must hold the same columns in the same
    // order.
    QList<qreal> widths = Sizer::stretch(measured, fixed, usable);
    // Columns narrower than 60 at the text's size would show little but "…":
    // past that the table scrolls sideways.
    if (options_.fitToView)
        widths = Sizer::shrink(widths, fixed, usable, Sizer::kMinWidth * qMin(scale, Sizer::kMaxTextScale), cutFirst,
                               floors);
    return widths;
}

int VeskTable::rowHeight() const {
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    // A line under the others adds its own height.
    const int under = int(underHeight());
    // Up to 100 % the height is fixed, whether or not cells have a second line.
    if (scale <= 1) return kRowHeight + under;
    // The text with a few pixels above and below, as 40 leaves them at 100 %.
    const CellFonts &f = cellFonts(theme(), false, scale);
    // With a main line of 24 and a small one of 20, a row with second lines needs 24 + 1 + 20, and
    // with the 8 added below it is 53 high.
    const qreal text = secondLines_ ? f.mainMetrics->height() + 1 + f.smallMetrics->height() : f.mainMetrics->height();
    return qMax(kRowHeight, int(std::ceil(text + 8))) + under;
}

void VeskTable::resizeColumns(qreal width) {
    if (width <= 0) return;
    autoSizeColumns(width);
    viewport()->update();
}

void VeskTable::resizeColumnsLater() {
    // A burst of changes in one turn shares a single sizing, which matters because each sizing
    // reads cells from the model.
    if (resizeQueued_) return;
    resizeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Sized at once in the meantime: nothing left to do.
        if (!resizeQueued_) return;
        resizeQueued_ = false;
        if (lastWidth_) resizeColumns(*lastWidth_);
    });
}

void VeskTable::fitSortedHeader() {
    if (!sortColumn_ || *sortColumn_ < 0 || *sortColumn_ >= widths_.size()) return;
    const VeskTableHeaderCell &h = headers_.value(*sortColumn_);
    // A header that does not sort shows no arrow to make room for, and a plain one is left as it
    // is.
    if (h.plain || !h.sortable) return;
    const qreal scale = VeskTheme::holderFor(this).kitTextScale();
    const qreal want = Sizer::measureHeader(h, theme(), scale) + Sizer::kSortArrow * scale;
    // A table that fits its view makes room for the arrow from the others.
    if (options_.fitToView && lastWidth_ && widths_[*sortColumn_] < want) return autoSizeColumns(*lastWidth_);
    // The column is only ever widened here, so one that already has the room, or was dragged
    // wider, keeps its width.
    widths_[*sortColumn_] = qMax(widths_[*sortColumn_], want);
    updateScrollRanges();
}

void VeskTable::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    const qreal w = viewport()->width();
    // A new height alone does not size the columns, which would throw away widths dragged by hand;
    // it only changes the scroll ranges.
    if (w > 0 && (!lastWidth_ || *lastWidth_ != w)) {
        lastWidth_ = w;
        autoSizeColumns(w);
    }
    updateScrollRanges();
}

void VeskTable::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    QPointer<VeskTable> self(this);
    // Sized once more a turn later, when layouts set off by showing the table have had their
    // chance to settle the viewport's width.
    QTimer::singleShot(0, this, [self] {
        if (self && self->viewport()->width() > 0) self->resizeColumns(self->viewport()->width());
    });
}

void VeskTable::updateScrollRanges() {
    const int bodyH = qMax(0, viewport()->height() - headerHeight());
    // The selected row, when it stood whole in view, stays in view through a
    // new layout (a side panel opened beside the table narrows it and a bar
    // comes or goes, rows are replaced): it is the row a person looks at.
    const int value = verticalScrollBar()->value();
    const int before = selectedIndex_;
    const int rowH = rowHeight();
    // Judged by the row and body heights of the last layout, because the scroll value still
    // belongs to them. With rows of 40, a body of 200 and a value of 100, row 3 reaches from 120
    // to 160 and lies whole within 100 to 300. With no earlier layout nothing counts as in view.
    const bool inView = before >= 0 && lastBodyHeight_ > 0 && before * lastRowHeight_ >= value &&
                        (before + 1) * lastRowHeight_ <= value + lastBodyHeight_;
    verticalScrollBar()->setSingleStep(rowH);
    verticalScrollBar()->setPageStep(bodyH);
    // Ten rows of 40 in a body of 250 can scroll by 400 - 250 = 150; rows that all fit give an
    // empty range.
    verticalScrollBar()->setRange(0, qMax(0, rowCount_ * rowH - bodyH));
    horizontalScrollBar()->setPageStep(viewport()->width());
    // Columns stretched to the view's width add up to it within a rounding:
    // a part of a pixel over is no reason for a scroll bar over the last row.
    horizontalScrollBar()->setRange(0, qMax(0, int(std::ceil(contentWidth() - 0.5)) - viewport()->width()));
    // Remembered for the next call, which compares the old places with the new ones.
    lastRowHeight_ = rowH;
    lastBodyHeight_ = bodyH;
    const int row = selectedRow();
    // Done after the new ranges are set, since a scroll bar clamps its value to its range. The row
    // is looked up by id, so it is followed to a new index.
    if (inView && row >= 0 && bodyH > 0) ensureRowVisible(row);
}

void VeskTable::scrollContentsBy(int, int) {
    // The rows have moved under a pointer that stands still, so the index is dropped until the
    // next mouse move finds the row again.
    hoveredRow_ = -1;
    viewport()->update();
}

// --- actions -------------------------------------------------------------------

void VeskTable::handleRowSelection(const QString &id) {
    QPointer<VeskTable> self(this);
    // A tap on the selected row deselects it; the tap's own action may
    // select the row meanwhile (a page that selects what it opens).
    const bool wasSelected = selectedRowId_ == id;
    if (onRowTap_) VeskActionErrors::call(this, [f = onRowTap_, id] { f(id); });
    // The tap's action may have deleted the table, so no member is touched before this check.
    if (!self) return;
    selectedRowId_ = wasSelected ? std::nullopt : std::optional<QString>(id);
    selectedIndex_ = selectedRow();
    viewport()->update();
    // The table's own selection is already set when the owner hears of it, and the owner gets a
    // copy, or nullopt after a deselection.
    if (onSelectedRow_) VeskActionErrors::call(this, [f = onSelectedRow_, s = selectedRowId_] { f(s); });
    if (self) keepChosenRowInView();
}

void VeskTable::keepChosenRowInView() {
    if (!selectedRowId_) {
        VeskKeepInView::stop(this);
        return;
    }
    // What the choice opens (a side panel beside the table, a taller page)
    // must not carry the row out of the page's view either.
    VeskKeepInView::start(this, 12, [this] {
        // Looked up by id on each call, so the row is followed when sorting or new data moves it.
        // An empty rect is the answer when it is gone or scrolled out of the table.
        const int row = selectedRow();
        if (row < 0) return QRect();
        const QRect inView = rowRect(row).toAlignedRect() & viewport()->rect();
        // Moved from the viewport's coordinates to the table's, since the table is the widget
        // handed to start.
        return inView.isEmpty() ? QRect() : inView.translated(viewport()->pos());
    });
}

void VeskTable::handleSort(int column) {
    // The same column again turns the direction round; another column starts ascending.
    const bool ascending = sortColumn_ && *sortColumn_ == column ? !sortAscending_ : true;
    const bool changed = !sortColumn_ || *sortColumn_ != column;
    sortColumn_ = column;
    sortAscending_ = ascending;
    if (changed) fitSortedHeader();
    viewport()->update();
    QPointer<VeskTable> self(this);
    if (onSort_) VeskActionErrors::call(this, [f = onSort_, column, ascending] { f(column, ascending); });
    // The model sorts after the owner has been told. That callback may have deleted the table or
    // its model, so both are checked first.
    if (self && model_) model_->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void VeskTable::beginColumnResize(int column) {
    dragColumn_ = column;
    // The width at the press is kept because updateColumnResize gets the whole distance since
    // then, not single steps: from 120, deltas of -30 and then -10 give 90 and then 110.
    dragStartWidth_ = widths_.value(column);
}

void VeskTable::updateColumnResize(int column, qreal delta) {
    if (column < 0 || column >= widths_.size()) return;
    const qreal max = qMax(Sizer::kMinWidth, lastWidth_.value_or(Sizer::kMinWidth));
    // Not below an id in its model's own short form either: it would be cut twice.
    const qreal least = qMax(Sizer::kMinWidth, floors_.value(column));
    // qBound needs a lower bound no greater than the upper one, so the upper is raised to the
    // floor where the floor is wider than the view.
    widths_[column] = qBound(least, dragStartWidth_ + delta, qMax(least, max));
    updateScrollRanges();
    viewport()->update();
}

void VeskTable::openCellMenu(int row, int column, const QPoint &globalPos) {
    if (!model_ || row < 0 || row >= rowCount_) return;
    const QList<VeskTableCell> cells = model_->cells(row, false);
    if (column < 0 || column >= cells.size()) return;
    // Taken when the menu opens, so the value copied is the one that was clicked even if the rows
    // change meanwhile.
    const QString copy = cells[column].copyValue.value_or(cells[column].value);
    // The menu's action may run after the table is gone. Copying needs no table; only the message
    // about a failure does.
    QPointer<VeskTable> self(this);
    QList<VeskMenuEntity *> items;
    items.append(VeskMenuItem::text(QStringLiteral("Copy value"), [self, copy] {
        try {
            VeskClipboard::instance().setText(copy);
        } catch (...) {
            if (self)
                showSnackBar(self,
                             QStringLiteral("Could not copy: ") + VeskActionErrors::describe(std::current_exception()));
        }
    }));
    if (model_->hasContextMenu()) items.append(model_->contextMenuItems(model_->rowId(row)));
    detach(showVeskMenu(this, new VeskMenu(items), globalPos, VeskAlignment::topLeft()));
}

void VeskTable::openRowMenu(int row) {
    if (!model_ || row < 0 || row >= rowCount_) return;
    const QList<VeskMenuEntity *> items = model_->contextMenuItems(model_->rowId(row));
    // A row without items opens nothing rather than an empty menu.
    if (items.isEmpty()) return;
    const QRectF b = actionButtonRect(row);
    const QPoint at = viewport()->mapToGlobal(QPointF(b.right(), b.bottom() + 4).toPoint());
    detach(showVeskMenu(this, new VeskMenu(items), at, VeskAlignment::topRight()));
}

void VeskTable::openCurrentCellMenu() {
    if (!model_ || currentRow_ < 0 || currentRow_ >= rowCount_) return;
    // With the keyboard on the row as a whole, the menu is that of its first cell.
    const int column = qMax(0, currentColumn_);
    // Scrolled into view first, because cellRect depends on the scroll value and the menu would
    // otherwise open at the old place.
    ensureRowVisible(currentRow_);
    const QRectF cell = cellRect(currentRow_, column);
    openCellMenu(currentRow_, column, viewport()->mapToGlobal(QPointF(cell.left(), cell.bottom()).toPoint()));
}

// --- keyboard ------------------------------------------------------------------

bool VeskTable::headerSorts(int column) const {
    // value() gives a default header for an index out of range, so this line is fine with -1; the
    // range is tested in the return below.
    const VeskTableHeaderCell &h = headers_.value(column);
    return column >= 0 && column < headers_.size() && (h.plain || h.sortable);
}

int VeskTable::firstSortingHeader() const {
    // The column sorted now comes first, so the keyboard enters the header where the arrow is.
    if (sortColumn_ && headerSorts(*sortColumn_)) return *sortColumn_;
    for (int i = 0; i < headers_.size(); ++i)
        if (headerSorts(i)) return i;
    return -1;
}

// At least one, so that the Page keys still move in a view lower than a row.
int VeskTable::rowsPerPage() const { return qMax(1, (viewport()->height() - headerHeight()) / rowHeight()); }

void VeskTable::setCurrentRow(int row) {
    // Callers may pass any index: with 8 rows and 10 to a page, Page Down from row 5 asks for 15
    // and lands on 7. Without rows there is no current row, which is -1.
    row = rowCount_ > 0 ? qBound(0, row, rowCount_ - 1) : -1;
    if (row == currentRow_) return;
    currentRow_ = row;
    // Notes the row's id, by which followCurrentRow finds it again after the rows change.
    noteCurrentRow();
    if (row >= 0) ensureRowVisible(row);
    viewport()->update();
    if (hasFocus() && !inHeader_) announceFocus();
}

void VeskTable::ensureRowVisible(int row) {
    const int bodyH = viewport()->height() - headerHeight();
    const int rowH = rowHeight();
    const int top = row * rowH;
    QScrollBar *bar = verticalScrollBar();
    // Scrolls by the least that shows the row, to the top edge from above and to the bottom edge
    // from below. With rows of 40 and a body of 200 at value 0, row 6 ends at 280, so the value
    // becomes 80.
    if (top < bar->value()) bar->setValue(top);
    else if (top + rowH > bar->value() + bodyH) bar->setValue(top + rowH - bodyH);
}

void VeskTable::moveHeader(int direction) {
    // Headers that do not sort are skipped, and past the last sorting one the focus stays where it
    // is.
    for (int i = currentHeader_ + direction; i >= 0 && i < headers_.size(); i += direction)
        if (headerSorts(i)) {
            currentHeader_ = i;
            viewport()->update();
            announceFocus();
            return;
        }
}

void VeskTable::moveCurrentColumn(int direction) {
    const int columns = int(headers_.size());
    if (columns == 0 || currentRow_ < 0) return;
    // From the row as a whole (-1) the first step goes to column 0 in either direction; after that
    // the column stops at both ends.
    const int next = currentColumn_ < 0 ? 0 : qBound(0, currentColumn_ + direction, columns - 1);
    if (next == currentColumn_) return;
    currentColumn_ = next;
    // A cell past the viewport's edge scrolls in.
    const QRectF cell = cellRect(currentRow_, next);
    QScrollBar *bar = horizontalScrollBar();
    // Rounded outward, so that no part of a pixel stays hidden: a cell that starts at -25.5
    // scrolls back by 26.
    if (cell.left() < 0) bar->setValue(bar->value() + int(std::floor(cell.left())));
    else if (cell.right() > viewport()->width())
        bar->setValue(bar->value() + int(std::ceil(cell.right())) - viewport()->width());
    viewport()->update();
    announceFocus();
    tipCell(currentRow_, currentColumn_);
}

void VeskTable::tipCell(int row, int column) {
    const QPoint cell(column, row);
    // Mouse moves within one cell come here again and again; the same cell leaves its tooltip as
    // it is.
    if (cell == tippedCell_) return;
    tippedCell_ = cell;
    const std::optional<QString> whole = column < 0          ? std::nullopt
                                         : row == kHeaderRow ? headerToolTip(column)
                                         : row >= 0          ? cellToolTip(row, column)
                                                             : std::nullopt;
    if (!whole) {
        cellTooltip_->hoverLeave();
        return;
    }
    // The old tooltip goes before the text and the target change, so that the new text does not
    // appear at the old cell.
    cellTooltip_->dismiss();
    cellTooltip_->setMessage(*whole);
    const QRectF box = row == kHeaderRow ? headerCellRect(column) : cellRect(row, column);
    // Clipped to the viewport, so that a cell scrolled partly out is pointed at where it can be
    // seen.
    cellTooltip_->setTarget(box.toAlignedRect() & viewport()->rect());
    cellTooltip_->hoverEnter();
}

void VeskTable::activateCurrentCell() {
    if (!model_ || currentRow_ < 0 || currentRow_ >= rowCount_) return;
    const QList<VeskTableCell> cells = model_->cells(currentRow_, false);
    int column = currentColumn_;
    // On the row as a whole, Space takes the row's one tappable cell.
    if (column < 0)
        for (int i = 0; i < cells.size() && column < 0; ++i)
            if (cells[i].onTap) column = i;
    if (column >= 0 && column < cells.size() && cells[column].onTap) VeskActionErrors::call(this, cells[column].onTap);
}

void VeskTable::announceFocus() {
    const QAccessible::Id told = VeskTableAccessible::focusMoved(this, toldFocus_);
    // An id of 0 leaves the last one told in place. focusOutEvent sets it back to 0, so the next
    // time the focus comes in nothing counts as told.
    if (told) toldFocus_ = told;
}

void VeskTable::noteCurrentRow() {
    if (model_ && currentRow_ >= 0 && currentRow_ < model_->rowCount()) currentRowId_ = model_->rowId(currentRow_);
    else currentRowId_.reset();
}

void VeskTable::followCurrentRow() {
    if (!model_) return;
    const int count = model_->rowCount();
    const int was = currentRow_;
    if (currentRowId_ && (currentRow_ < 0 || currentRow_ >= count || model_->rowId(currentRow_) != *currentRowId_))
        for (int r = 0; r < count; ++r)
            if (model_->rowId(r) == *currentRowId_) {
                currentRow_ = r;
                break;
            }
    // The id was not found and the index is past the end: the focus stays near, so index 7 in what
    // are now 7 rows becomes 6.
    if (currentRow_ >= count) currentRow_ = count - 1;
    // Rows emptied for a moment (a search under way) keep the row to go back to.
    if (currentRow_ < 0) return;
    // Compared before noteCurrentRow overwrites the old id; afterwards the two would be equal.
    const bool otherRow = currentRowId_ != model_->rowId(currentRow_);
    noteCurrentRow();
    // The focus went with its row: a screen reader holds it still, and told
    // again at its new index it hears it again. Its row gone, the focus
    // stands on another, which is told.
    if ((currentRow_ != was || otherRow) && hasFocus() && !inHeader_) {
        viewport()->update();
        if (otherRow) announceFocus();
    }
}

void VeskTable::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    // Tab comes in through the header (when a column sorts), Shift+Tab through the rows.
    inHeader_ = (event->reason() == Qt::TabFocusReason || rowCount_ == 0) && firstSortingHeader() >= 0;
    if (inHeader_ && currentHeader_ < 0) currentHeader_ = firstSortingHeader();
    // The first focus starts at the topmost row in view, even one partly scrolled out: at a value
    // of 100 with rows of 40, that is row 2.
    if (currentRow_ < 0 && rowCount_ > 0) currentRow_ = qMin(rowCount_ - 1, verticalScrollBar()->value() / rowHeight());
    noteCurrentRow();
    viewport()->update();
    // Qt tells the table itself as focused once this returns: the cell that
    // holds the focus is told after it, where a screen reader settles.
    QTimer::singleShot(0, this, [this] { announceFocus(); });
}

void VeskTable::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    // With the pointer still over the table the tooltip may belong to it, so only one left over
    // from the keyboard is taken down.
    if (!viewport()->underMouse()) tipCell(-1, -1);
    toldFocus_ = 0;
    viewport()->update();
}

bool VeskTable::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        // Header and rows act as two Tab stops inside one widget. Returning true keeps the focus
        // here; in the cases not handled, the base class passes it on to another widget.
        if (inHeader_ && next && rowCount_ > 0) {
            inHeader_ = false;
            viewport()->update();
            announceFocus();
            return true;
        }
        if (!inHeader_ && !next && firstSortingHeader() >= 0) {
            inHeader_ = true;
            if (!headerSorts(currentHeader_)) currentHeader_ = firstSortingHeader();
            viewport()->update();
            announceFocus();
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void VeskTable::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // The keypad modifier is ignored, so arrows and Enter on the number pad work like the others.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Redrawn for each key, even one that moves nothing, since using the keyboard may be what
    // makes showsKeyboardFocus true.
    viewport()->update();
    const bool menuKey = (plain && key == Qt::Key_Menu) ||
                         (key == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
    if (menuKey && !inHeader_) {
        // A held key repeats, and without this test it would open one menu after another. The
        // repeats are still swallowed by the return.
        if (!event->isAutoRepeat()) openCurrentCellMenu();
        return;
    }
    if (plain && inHeader_) {
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            moveHeader(key == Qt::Key_Left ? -1 : 1);
            return;
        }
        if (enter || key == Qt::Key_Space) {
            if (!event->isAutoRepeat() && headerSorts(currentHeader_)) handleSort(currentHeader_);
            return;
        }
    }
    if (plain && !inHeader_) {
        switch (key) {
        case Qt::Key_Up: setCurrentRow(currentRow_ - 1); return;
        case Qt::Key_Down: setCurrentRow(currentRow_ < 0 ? 0 : currentRow_ + 1); return;
        case Qt::Key_PageUp: setCurrentRow(currentRow_ - rowsPerPage()); return;
        // Without a current row, Page Down starts at the first row instead of a page further on.
        case Qt::Key_PageDown: setCurrentRow(currentRow_ < 0 ? 0 : currentRow_ + rowsPerPage()); return;
        case Qt::Key_Left:
        case Qt::Key_Right: moveCurrentColumn(key == Qt::Key_Left ? -1 : 1); return;
        default: break;
        }
        if (key == Qt::Key_Space) {
            // Space does what a click on the cell does (a star toggles).
            if (!event->isAutoRepeat()) activateCurrentCell();
            return;
        }
        if (enter) {
            // Enter does what a click on the row does, so a second Enter on the selected row
            // deselects it.
            if (!event->isAutoRepeat() && model_ && currentRow_ >= 0 && currentRow_ < rowCount_)
                handleRowSelection(model_->rowId(currentRow_));
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool VeskTable::showsKeyboardFocus() const { return hasFocus() && VeskFocusRing::usedFromKeyboard(this); }

// --- pointer -------------------------------------------------------------------

void VeskTable::updatePointer(const QPointF &pos) {
    // During a drag the pointer may run off the handle. The resize cursor stays, and no row,
    // button or tooltip reacts until the release.
    if (dragColumn_ >= 0) {
        viewport()->setCursor(Qt::SizeHorCursor);
        return;
    }
    for (int i = 0; i + 1 < widths_.size(); ++i)
        if (resizeHandleRect(i).contains(pos)) {
            viewport()->setCursor(Qt::SizeHorCursor);
            return;
        }
    const int row = rowAt(pos);
    if (row != hoveredRow_) {
        hoveredRow_ = row;
        viewport()->update();
    }
    bool onButton = false;
    if (row >= 0 && showsActionsColumn()) {
        // A row for which the model gives no answer counts as having a menu.
        const bool has = model_->rowHasMenu(model_->rowId(row)).value_or(true);
        onButton = has && actionButtonRect(row).contains(pos);
    }
    if (onButton != hoveredButton_) {
        hoveredButton_ = onButton;
        // The tooltip hears only of the change from off a button to on one and back, not of each
        // move.
        if (onButton) {
            buttonTooltip_->setTarget(actionButtonRect(row).toRect());
            buttonTooltip_->hoverEnter();
        } else {
            buttonTooltip_->hoverLeave();
        }
        viewport()->update();
    }
    const int column = columnAt(pos);
    const bool onCell = row >= 0 && column >= 0 && column < model_->cells(row, false).size();
    // Over the button no cell tooltip shows, as the button has its own. In the header the column
    // is passed with kHeaderRow, and beyond a row's last cell it is -1, which hides the tooltip.
    tipCell(onButton ? -1 : pos.y() < headerHeight() ? kHeaderRow : row, onCell || row < 0 ? column : -1);
    viewport()->setCursor(onCell || onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool VeskTable::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        // The distance since the press, in global coordinates as dragStartX_ was taken.
        if (dragColumn_ >= 0) updateColumnResize(dragColumn_, e->globalPosition().x() - dragStartX_);
        updatePointer(e->position());
        return true;
    }
    case QEvent::Leave:
        tipCell(-1, -1);
        if (hoveredRow_ != -1 || hoveredButton_) {
            hoveredRow_ = -1;
            if (hoveredButton_) buttonTooltip_->hoverLeave();
            hoveredButton_ = false;
            viewport()->update();
        }
        return true;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPointF pos = e->position();
        // A press on a header or a row only notes where it began; the release acts if it ends at
        // the same place, so dragging away cancels the click.
        pressedHeader_ = -1;
        pressedRow_ = -1;
        pressedOnButton_ = false;
        if (e->button() == Qt::RightButton) {
            const int row = rowAt(pos);
            const int column = columnAt(pos);
            if (row >= 0 && column >= 0) openCellMenu(row, column, e->globalPosition().toPoint());
            return true;
        }
        if (e->button() != Qt::LeftButton) return true;
        // Tested before the header, as the handles lie within its height: a press there must start
        // a resize, not a sort.
        for (int i = 0; i + 1 < widths_.size(); ++i)
            if (resizeHandleRect(i).contains(pos)) {
                beginColumnResize(i);
                dragStartX_ = e->globalPosition().x();
                return true;
            }
        if (pos.y() < headerHeight()) {
            pressedHeader_ = columnAt(pos);
            return true;
        }
        pressedRow_ = rowAt(pos);
        if (pressedRow_ >= 0) {
            // A click moves the keyboard's place to the row, as in a stock view.
            currentRow_ = pressedRow_;
            // currentRow_ is set above without setCurrentRow, whose scrolling could move a partly
            // shown row from under the pointer before the release, and rowAt would then find
            // another.
            noteCurrentRow();
            currentColumn_ = -1;
            inHeader_ = false;
        }
        if (pressedRow_ >= 0 && showsActionsColumn())
            pressedOnButton_ = model_->rowHasMenu(model_->rowId(pressedRow_)).value_or(true) &&
                               actionButtonRect(pressedRow_).contains(pos);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPointF pos = e->position();
        // The release that ends a drag does nothing else, so resizing a column does not sort it.
        if (dragColumn_ >= 0) {
            dragColumn_ = -1;
            updatePointer(pos);
            return true;
        }
        if (e->button() != Qt::LeftButton) return true;
        if (pressedHeader_ >= 0 && pos.y() < headerHeight() && columnAt(pos) == pressedHeader_) {
            const VeskTableHeaderCell &h = headers_.value(pressedHeader_);
            // A header cell sorts when sortable; any other header view always does.
            if (h.plain || h.sortable) handleSort(pressedHeader_);
        } else if (pressedRow_ >= 0 && rowAt(pos) == pressedRow_) {
            const int column = columnAt(pos);
            const QList<VeskTableCell> cells =
                model_ && column >= 0 ? model_->cells(pressedRow_, false) : QList<VeskTableCell>();
            // The button comes first, then a cell's own action, then the row: a cell that can be
            // tapped acts instead of selecting the row.
            if (pressedOnButton_ && actionButtonRect(pressedRow_).contains(pos)) openRowMenu(pressedRow_);
            // Between two cells there is no column: the click is on the row.
            else if (column >= 0 && column < cells.size() && cells[column].onTap)
                VeskActionErrors::call(this, cells[column].onTap);
            else if (model_) handleRowSelection(model_->rowId(pressedRow_));
        }
        pressedHeader_ = -1;
        pressedRow_ = -1;
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        const int row = rowAt(e->position());
        if (e->button() == Qt::LeftButton && row >= 0 && onDoubleTap_ && model_) {
            QPointer<VeskTable> self(this);
            VeskActionErrors::call(this, [f = onDoubleTap_, id = model_->rowId(row)] { f(id); });
            if (!self) return true;
        }
        // Qt sends this event in place of the second press, so the row is noted here for the
        // release that follows; that release then counts as a click of its own.
        pressedRow_ = row;
        pressedOnButton_ = false;
        return true;
    }
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
