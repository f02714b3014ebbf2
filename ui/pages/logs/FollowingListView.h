#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <vector>

// A list of log rows that stays at its end while the reader is there (within
// `followSlack` pixels) and otherwise keeps the row at the top of the view
// where it is, while rows arrive, old ones leave and the list lays itself
// out. Only the reader's own scrolling changes which of the two it does: a
// scroll position moved by a layout or a shrinking range does not.
//
// Rows stand one under the other, as wide as the view, each as high as its
// delegate says. The list keeps where every row ends, so that rows that came
// are measured and placed alone, rows that left at the top only move the
// origin, and a position finds its row by binary search; only the rows in
// view are painted. Rows not measured yet (a first fill, a new width or look)
// are measured from the top a slice at a time, one slice per turn of the
// event loop, and have no place until then.
class FollowingListView : public QListView {
    Q_OBJECT
public:
    explicit FollowingListView(int followSlack, QWidget *parent = nullptr);

    bool following() const { return following_; }

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    void reset() override;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void readerMoved();
    // Marks the measured rows first..last as measured in another look or width.
    void markStale(int first, int last);
    // Places rows that came and measures stale ones again (those in view
    // first), for a slice of time at most; true when some remain.
    bool measureSlice();
    void placeFrom(int row);
    int laidOut() const { return int(ends_.size()); }
    qint64 rowTop(int row) const { return (row == 0 ? origin_ : ends_[size_t(row) - 1]) - origin_; }
    qint64 rowBottom(int row) const { return ends_[size_t(row)] - origin_; }
    qint64 contentHeight() const { return ends_.empty() ? 0 : rowBottom(laidOut() - 1); }
    // The laid-out row whose band holds `y` (in content pixels), or -1.
    int rowAtY(qint64 y) const;
    QRect contentRect(int row) const;

    const int followSlack_;
    bool following_ = true;
    bool adjusting_ = false;
    // The row at the top of the view and how far its top lies above the view's.
    QPersistentModelIndex anchor_;
    int anchorOffset_ = 0;

    // The height of each placed row (the first heights_.size() of the model),
    // negative while it was measured in another width or look or its row
    // changed; such a row keeps its place until measured again.
    std::vector<int> heights_;
    // Where each placed row ends, from the top of the first row ever kept.
    std::vector<qint64> ends_;
    qint64 origin_ = 0;
    // No row above this one is stale.
    int stale_ = 0;
    // The look the measured heights were taken in.
    quint64 lookRevision_ = 0;
    int measuredWidth_ = -1;
};
