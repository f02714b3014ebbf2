#pragma once

#include <QListView>
#include <QStringList>

class PathTreeModel;
class VeskThemeWatcher;
class VeskThemeData;

// A list of absolute paths drawn as a text tree, the way a terminal tree
// listing looks ("├── ", "└── ", "│   "), so a user sees what a reset will
// remove. Given folders start folded; a click (or Enter, Space, Left, Right)
// on a row with children folds or unfolds it, and while the pointer is over
// such a row a "+" or "−" marks it at the left. Folders are read from the
// disk only when unfolded, a bounded number of entries at a time, so any
// tree draws at once and the window never waits for the disk.
class PathTreeView : public QListView {
    Q_OBJECT
public:
    static constexpr int kMarkerWidth = 14;

    explicit PathTreeView(const QStringList &paths = {}, QWidget *parent = nullptr);

    // A different list rebuilds the tree; the same one keeps it as it is.
    void setPaths(const QStringList &paths);
    PathTreeModel *treeModel() const { return model_; }
    const VeskThemeData &theme() const;
    // The row under the pointer, -1 when none.
    int hoveredRow() const { return hovered_; }
    // The height that shows every row (the scroll box around it may be smaller).
    int contentHeight() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void setHovered(int row);
    void lookChanged();

    PathTreeModel *model_;
    VeskThemeWatcher *watcher_;
    int hovered_ = -1;
};
