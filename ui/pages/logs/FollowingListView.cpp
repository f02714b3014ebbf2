#include "ui/pages/logs/FollowingListView.h"

#include <QScrollBar>

FollowingListView::FollowingListView(int followSlack, QWidget *parent) : QListView(parent), followSlack_(followSlack) {}

void FollowingListView::updateGeometries() {
    // A new range may move the position (a batch of rows laid out, rows
    // removed); that is no move of the reader's.
    adjusting_ = true;
    QListView::updateGeometries();
    QScrollBar *bar = verticalScrollBar();
    if (following_) {
        bar->setValue(bar->maximum());
    } else if (anchor_.isValid()) {
        // Rows not laid out yet have no place; a later batch brings it.
        const QRect at = visualRect(anchor_);
        if (at.isValid()) bar->setValue(bar->value() + at.top() + anchorOffset_);
    }
    adjusting_ = false;
}

void FollowingListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (!adjusting_ && dy != 0) readerMoved();
}

void FollowingListView::readerMoved() {
    const QScrollBar *bar = verticalScrollBar();
    following_ = bar->maximum() - bar->value() <= followSlack_;
    anchor_ = following_ ? QModelIndex() : indexAt(QPoint(1, 1));
    anchorOffset_ = anchor_.isValid() ? -visualRect(anchor_).top() : 0;
}
