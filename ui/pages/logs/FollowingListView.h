#pragma once

#include <QListView>
#include <QPersistentModelIndex>

// A list of log rows that stays at its end while the reader is there (within
// `followSlack` pixels) and otherwise keeps the row at the top of the view
// where it is, while rows arrive, old ones leave and the list lays itself
// out in batches. Only the reader's own scrolling changes which of the two
// it does: a scroll position moved by a layout or a shrinking range does not.
class FollowingListView : public QListView {
    Q_OBJECT
public:
    explicit FollowingListView(int followSlack, QWidget *parent = nullptr);

    bool following() const { return following_; }

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void readerMoved();

    const int followSlack_;
    bool following_ = true;
    bool adjusting_ = false;
    // The row at the top of the view and how far its top lies above the view's.
    QPersistentModelIndex anchor_;
    int anchorOffset_ = 0;
};
