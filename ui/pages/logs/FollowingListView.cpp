/*
 * Lays out rows of differing heights in short time slices, so a long list does not block painting,
 * and holds the scroll position while rows come, go or change height. heights_ and ends_ have one
 * entry for each placed row, and hit tests, painting, selection and scrolling read from them.
 * Model changes edit these tables and schedule a layout; doItemsLayout() measures a slice, then
 * the base class calls updateGeometries(), which sets the scroll range and goes back to the end or
 * to the reader's anchor row. Rows beyond the tables exist in the model but have no place yet.
 */
#include "ui/pages/logs/FollowingListView.h"

#include "ui/theme/VeskTheme.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace {
// Measuring one slice at most this long keeps a frame for painting.
constexpr qint64 kSliceMs = 6;
} // namespace

FollowingListView::FollowingListView(int followSlack, QWidget *parent) : QListView(parent), followSlack_(followSlack) {}

void FollowingListView::setModel(QAbstractItemModel *model) {
    // Drops the connections made below for the previous model, so its signals cannot touch the
    // tables of the new one.
    if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
    QListView::setModel(model);
    heights_.clear();
    ends_.clear();
    origin_ = 0;
    stale_ = 0;
    if (!model) return;
    // Rows that left at the top move the rows in view up: the reader's row
    // goes back to where it was before anything paints.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateGeometries(); });
    // The row count is unchanged, so the entries stay as estimates and are merely marked for
    // measuring again.
    const auto forgetAll = [this] {
        markStale(0, laidOut() - 1);
        scheduleDelayedItemsLayout();
    };
    connect(model, &QAbstractItemModel::layoutChanged, this, forgetAll);
    connect(model, &QAbstractItemModel::rowsMoved, this, forgetAll);
}

void FollowingListView::reset() {
    // Emptied before the base call, so nothing it triggers can look up rows of the old contents.
    heights_.clear();
    ends_.clear();
    origin_ = 0;
    stale_ = 0;
    QListView::reset();
}

// ends_ holds absolute positions that start at origin_, and a row's end belongs to the next row.
// With origin_ 100 and ends 120, 150 and 170, y 19 finds row 0 and y 20 finds row 1.
int FollowingListView::rowAtY(qint64 y) const {
    if (y < 0 || y >= contentHeight()) return -1;
    const auto at = std::upper_bound(ends_.begin(), ends_.end(), origin_ + y);
    return at == ends_.end() ? -1 : int(at - ends_.begin());
}

QRect FollowingListView::contentRect(int row) const {
    const qint64 top = rowTop(row);
    return QRect(0, int(top), viewport()->width(), int(rowBottom(row) - top));
}

// The empty rectangle for a row not placed yet is what scrollTo() and updateGeometries() test for
// before they move the bar.
QRect FollowingListView::visualRect(const QModelIndex &index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.row() >= laidOut())
        return {};
    return contentRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex FollowingListView::indexAt(const QPoint &point) const {
    if (point.x() < 0 || point.x() >= viewport()->width()) return {};
    const int row = rowAtY(qint64(point.y()) + verticalOffset());
    return row < 0 ? QModelIndex() : model()->index(row, modelColumn(), rootIndex());
}

int FollowingListView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int FollowingListView::verticalOffset() const { return verticalScrollBar()->value(); }

void FollowingListView::scrollTo(const QModelIndex &index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (!rect.isValid()) return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    int value = verticalScrollBar()->value();
    if (hint == PositionAtTop || above) value += rect.top();
    else if (hint == PositionAtBottom || below) value += qMin(rect.top(), rect.bottom() - area.height() + 1);
    else if (hint == PositionAtCenter) value += rect.top() - (area.height() - rect.height()) / 2;
    verticalScrollBar()->setValue(value);
}

// A stale row keeps its last height with the sign turned: 20 becomes -20. Only positive heights
// are turned, as a second turn would make the row look measured. stale_ is lowered to match, since
// no row before it may be stale.
void FollowingListView::markStale(int first, int last) {
    last = qMin(last, laidOut() - 1);
    for (int row = qMax(0, first); row <= last; ++row)
        if (heights_[size_t(row)] > 0) heights_[size_t(row)] = -heights_[size_t(row)];
    if (first <= last) stale_ = qMin(stale_, qMax(0, first));
}

// Sums the ends again from this row on, counting stale heights at their old size. With origin_ 100
// and heights 20, -30 and 25, starting at row 1 gives 150 and 175.
void FollowingListView::placeFrom(int row) {
    qint64 end = row == 0 ? origin_ : ends_[size_t(row) - 1];
    for (size_t r = size_t(row); r < ends_.size(); ++r) ends_[r] = end += std::abs(heights_[r]);
}

// Places new rows first, then measures stale ones again, until the time is up. Returns whether
// work is left, which doItemsLayout() uses to ask for another slice.
bool FollowingListView::measureSlice() {
    QAbstractItemModel *rows = model();
    QAbstractItemDelegate *delegate = itemDelegate();
    if (!rows || !delegate) return false;
    QElapsedTimer clock;
    clock.start();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int count = rows->rowCount(rootIndex());
    const auto measure = [&](int row) {
        // At least 1, because the sign carries the stale mark and a height of 0 could not show it.
        return qMax(1, delegate->sizeHint(option, rows->index(row, modelColumn(), rootIndex())).height());
    };
    int n = 0;
    // The clock is read on every 64th row only, so a slice can run past its limit by the rows in
    // between.
    const auto spent = [&] { return (++n & 63) == 0 && clock.elapsed() >= kSliceMs; };
    bool out = false;
    // Rows that came, in order: each placed under the last.
    while (laidOut() < count && !out) {
        const int h = measure(laidOut());
        ends_.push_back((ends_.empty() ? origin_ : ends_.back()) + h);
        heights_.push_back(h);
        out = spent();
    }
    if (stale_ >= laidOut()) return laidOut() < count;
    // The first row whose height really changed. The ends are summed again once from there after
    // the loops, not after each row.
    int moved = INT_MAX;
    const auto again = [&](int row) {
        int &h = heights_[size_t(row)];
        // Already measured, perhaps by the pass over the visible rows, so the later walk from
        // stale_ skips it cheaply.
        if (h > 0) return;
        const int now = measure(row);
        if (now != -h) moved = qMin(moved, row);
        h = now;
    };
    // The rows in view first, so that what shows is right at once.
    const int top = rowAtY(verticalOffset());
    if (top >= 0)
        for (int row = top; row < laidOut() && rowTop(row) < qint64(verticalOffset()) + viewport()->height(); ++row)
            again(row);
    while (stale_ < laidOut() && !out) {
        again(stale_++);
        out = spent();
    }
    if (moved < laidOut()) placeFrom(moved);
    return laidOut() < count || stale_ < laidOut();
}

void FollowingListView::doItemsLayout() {
    // A new width or look changes every row's height; each keeps its place
    // until measured again.
    if (measuredWidth_ != viewport()->width() || lookRevision_ != VeskTheme::revision()) {
        measuredWidth_ = viewport()->width();
        lookRevision_ = VeskTheme::revision();
        markStale(0, laidOut() - 1);
    }
    const bool more = measureSlice();
    QAbstractItemView::doItemsLayout();
    // Asked for after the base call, because that call cancels a pending delayed layout.
    if (more) scheduleDelayedItemsLayout();
}

void FollowingListView::rowsInserted(const QModelIndex &parent, int start, int end) {
    // Rows added behind the placed ones need no entry here; measureSlice() appends them later.
    if (parent == rootIndex() && start < laidOut()) {
        // Before placed rows: they take the place of the row they push down
        // until measured.
        const int h = -std::abs(heights_[size_t(start)]);
        // The negative height marks the new rows as stale from the start. Two rows put before one
        // of height 30 both enter as -30, so the content grows by 60 until they are measured.
        heights_.insert(heights_.begin() + start, size_t(end - start + 1), h);
        ends_.insert(ends_.begin() + start, size_t(end - start + 1), 0);
        stale_ = qMin(stale_, start);
        placeFrom(start);
    }
    QAbstractItemView::rowsInserted(parent, start, end);
    scheduleDelayedItemsLayout();
}

void FollowingListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) {
    if (parent == rootIndex() && start < laidOut()) {
        const int last = qMin(end, laidOut() - 1);
        // Removing from the top moves the origin instead of every remaining end. With ends 120,
        // 150 and 170, taking out rows 0 and 1 sets origin_ to 150, and the row left still ends at
        // 170. It must be read before the erase.
        if (start == 0) origin_ = ends_[size_t(last)];
        heights_.erase(heights_.begin() + start, heights_.begin() + last + 1);
        ends_.erase(ends_.begin() + start, ends_.begin() + last + 1);
        // Keeps stale_ on the same row after the shift. When rows 2 to 4 go, 10 becomes 7, 3
        // becomes 2 and 1 stays 1.
        stale_ = stale_ > last ? stale_ - (last - start + 1) : qMin(stale_, start);
        // Only a gap in the middle needs closing: the origin covers the top, and nothing follows a
        // removed tail.
        if (start > 0 && start < laidOut()) placeFrom(start);
    }
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

void FollowingListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                    const QList<int> &roles) {
    // Measured again later: the delegate hears of the change after the list.
    if (topLeft.isValid() && bottomRight.isValid() && topLeft.parent() == rootIndex()) {
        markStale(topLeft.row(), bottomRight.row());
        scheduleDelayedItemsLayout();
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

QModelIndex FollowingListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    QAbstractItemModel *rows = model();
    if (!rows) return {};
    const int count = rows->rowCount(rootIndex());
    const auto at = [&](int row) { return rows->index(row, modelColumn(), rootIndex()); };
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return count > 0 ? at(0) : QModelIndex();
    const int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: return row > 0 ? at(row - 1) : current;
    case MoveDown:
    case MoveNext: return row + 1 < count ? at(row + 1) : current;
    case MoveHome: return at(0);
    // Goes to the last placed row, since rows after it have no position to scroll to yet.
    case MoveEnd: return laidOut() > 0 ? at(laidOut() - 1) : current;
    case MoveLeft:
    case MoveRight: return current;
    case MovePageUp:
    case MovePageDown: break;
    }
    if (row >= laidOut()) return at(0);
    const qint64 page = viewport()->height();
    const qint64 top = rowTop(row), bottom = rowBottom(row) - 1;
    // A row that fills the page leaves no room for another, so paging moves by one row instead.
    if (bottom - top + 1 >= page) return moveCursor(cursorAction == MovePageUp ? MoveUp : MoveDown, {});
    if (cursorAction == MovePageUp) {
        // The first row that shows whole when this one ends the page.
        const qint64 from = bottom - page;
        // With a page of 100 and rows of 30, paging up from row 5 (150 to 179) looks at 79, which
        // lies in row 2. Row 3 is the first to fit whole.
        const int above = from < 0 ? -1 : rowAtY(from);
        return at(qMin(row, above + 1));
    }
    // The last row that shows whole when this one starts the page.
    const qint64 to = top + page;
    int last = rowAtY(qMin(to, contentHeight() - 1));
    while (last > row && rowBottom(last) - 1 >= to) --last;
    return at(qMax(row, last));
}

void FollowingListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect area = rect.normalized();
    const qint64 offset = verticalOffset();
    int first = -1, last = -1;
    if (area.right() >= 0 && area.left() < viewport()->width() && laidOut() > 0) {
        // Cut to the content, so a drag that passes the first or last placed row still selects up
        // to it.
        const qint64 top = qMax<qint64>(0, area.top() + offset);
        const qint64 bottom = qMin(contentHeight() - 1, area.bottom() + offset);
        if (top <= bottom) {
            first = rowAtY(top);
            last = rowAtY(bottom);
        }
    }
    QItemSelection selection;
    if (first >= 0 && last >= first)
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    // Sent even when no row was hit, so that a clearing command over empty space still clears.
    selectionModel()->select(selection, command);
}

QRegion FollowingListView::visualRegionForSelection(const QItemSelection &selection) const {
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() || range.right() < modelColumn()) continue;
        const int first = range.top(), last = qMin(range.bottom(), laidOut() - 1);
        if (first > last) continue;
        const QRect from = visualRect(model()->index(first, modelColumn(), rootIndex()));
        const QRect to = visualRect(model()->index(last, modelColumn(), rootIndex()));
        // The rows of a range lie directly under one another, so one rectangle from the first to
        // the last covers them all.
        region += QRect(from.topLeft(), to.bottomRight()).intersected(area);
    }
    return region;
}

void FollowingListView::paintEvent(QPaintEvent *event) {
    QAbstractItemModel *rows = model();
    QAbstractItemDelegate *delegate = itemDelegate();
    if (!rows || !delegate || laidOut() == 0) return;
    const QRect area = event->rect();
    // Starts at the row under the top of the dirty area and stops below it, so the cost depends on
    // what shows and not on the length of the list.
    int row = rowAtY(qint64(area.top()) + verticalOffset());
    if (row < 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QItemSelectionModel *selected = selectionModel();
    for (; row < laidOut(); ++row) {
        const QModelIndex index = rows->index(row, modelColumn(), rootIndex());
        // A fresh copy for each row, so the selected and focus flags do not carry over to the
        // next.
        QStyleOptionViewItem option = base;
        option.rect = visualRect(index);
        if (option.rect.top() > area.bottom()) break;
        if (selected && selected->isSelected(index)) option.state |= QStyle::State_Selected;
        if (focused && index == current) option.state |= QStyle::State_HasFocus;
        delegate->paint(&painter, option, index);
    }
}

void FollowingListView::resizeEvent(QResizeEvent *event) {
    QAbstractItemView::resizeEvent(event);
    // Row heights are measured for a width, so a change of height alone needs no new layout.
    if (event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
}

// Sets the range first and the position second, as the bar limits a value to its range. Content of
// 1000 in a view of 300 gives a range of 0 to 700.
void FollowingListView::updateGeometries() {
    // A new range may move the position (rows measured, rows removed); that
    // is no move of the reader's.
    adjusting_ = true;
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    if (laidOut() == 0 || geometry().isEmpty()) {
        bar->setRange(0, 0);
    } else {
        bar->setSingleStep(std::abs(heights_.front()));
        bar->setPageStep(page);
        bar->setRange(0, int(qMin<qint64>(INT_MAX, qMax<qint64>(0, contentHeight() - page))));
    }
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
    if (following_) {
        bar->setValue(bar->maximum());
    } else if (anchor_.isValid()) {
        // Rows not placed yet have no place; a later slice brings it.
        const QRect at = visualRect(anchor_);
        // Moves by as much as the anchor row has drifted. If it stood at -8, anchorOffset_ is 8;
        // when removed rows bring it to -48, the value drops by 40 and it stands at -8 again.
        if (at.isValid()) bar->setValue(bar->value() + at.top() + anchorOffset_);
    }
    adjusting_ = false;
}

void FollowingListView::scrollContentsBy(int dx, int dy) {
    QAbstractItemView::scrollContentsBy(dx, dy);
    // Any vertical scroll outside updateGeometries() counts as the reader's, including one made by
    // scrollTo().
    if (!adjusting_ && dy != 0) readerMoved();
}

// Decides anew whether to follow the end. Away from it, the row at the view's top becomes the
// anchor, with the part already scrolled past as its offset, for updateGeometries() to restore.
void FollowingListView::readerMoved() {
    const QScrollBar *bar = verticalScrollBar();
    following_ = bar->maximum() - bar->value() <= followSlack_;
    anchor_ = following_ ? QModelIndex() : indexAt(QPoint(1, 1));
    anchorOffset_ = anchor_.isValid() ? -visualRect(anchor_).top() : 0;
}
