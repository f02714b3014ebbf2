/*
 * Shows a PathTreeModel as a list of text lines and turns clicks and keys into folding. The
 * delegate measures and paints a row from the model's roles, and asks the view for the theme, the
 * hovered row and the focus. Mouse and key handlers call the model's toggleRow(); the model's row
 * signals then come back to the view, which has its size hint asked for again so that its height
 * follows the number of rows. A change of theme takes the same way through lookChanged().
 */
#include "ui/widgets/reset/PathTreeView.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/reset/PathTreeModel.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
// Monospace is needed for the tree lines: each indent and connector is four characters wide, and
// they line up under each other only if all characters have the same width.
VeskTextStyle rowStyle() {
    VeskTextOptions o;
    o.monospace = true;
    return VeskText::style(VeskText::Kind::secondary12, o);
}

// One row: the fold mark column, then the line in small monospace text.
class PathTreeDelegate : public QStyledItemDelegate {
public:
    explicit PathTreeDelegate(PathTreeView *view) : QStyledItemDelegate(view), view_(view) {}

    QFont font() const { return rowStyle().font(view_->theme(), VeskTheme::holderFor(view_).kitTextScale()); }
    // Depends on the font alone, so all rows are equally high; contentHeight() and the uniform
    // item sizes rely on that. A font height of 15.2 gives 16 + 4 = 20.
    int rowHeight() const { return int(std::ceil(QFontMetricsF(font()).height())) + 4; }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
        const QFontMetricsF fm(font());
        const QString text = index.data(PathTreeModel::TextRole).toString();
        return QSize(PathTreeView::kMarkerWidth + int(std::ceil(fm.horizontalAdvance(text))) + 8, rowHeight());
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const VeskThemeData &t = view_->theme();
        const auto &c = t.colors();
        p->save();
        const QRect r = option.rect;
        // Selection is switched off in the view, so this outline is what shows the keyboard's row,
        // and only while the view has the focus.
        const bool current = view_->hasFocus() && view_->currentIndex() == index;
        if (current) {
            QPen pen(c.primary, 1);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            // Moved in by half a pixel so that the 1 pixel pen covers whole pixels and stays
            // inside the row.
            p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        }
        p->setFont(font());
        const bool tappable = index.data(PathTreeModel::TappableRole).toBool();
        // The mark shows on the hovered row only, but its column is kept free in each row, so the
        // text does not shift as the pointer moves.
        if (tappable && view_->hoveredRow() == index.row()) {
            p->setPen(c.text);
            const QString mark =
                index.data(PathTreeModel::ExpandedRole).toBool() ? QStringLiteral("\u2212") : QStringLiteral("+");
            p->drawText(QRect(r.left(), r.top(), PathTreeView::kMarkerWidth, r.height()), Qt::AlignCenter, mark);
        }
        // Set again because drawing the mark may have changed the pen.
        p->setPen(rowStyle().resolveColor(t, c.textSecondary));
        p->drawText(r.adjusted(PathTreeView::kMarkerWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(PathTreeModel::TextRole).toString());
        p->restore();
    }

private:
    PathTreeView *view_;
};
} // namespace

PathTreeView::PathTreeView(const QStringList &paths, QWidget *parent)
    : QListView(parent), model_(new PathTreeModel(this)),
      watcher_(new VeskThemeWatcher(this, [this] { lookChanged(); })) {
    setObjectName(QStringLiteral("pathTreeView"));
    setAccessibleName(QStringLiteral("Files"));
    setFrameShape(QFrame::NoFrame);
    VeskScrollArea::useKitScrollBars(this);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Without tracking, move events come only while a button is held and no row would be marked on
    // hover.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new PathTreeDelegate(this));
    setModel(model_);
    // The current row follows the fold it was on (rows above it never move).
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { updateGeometry(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { updateGeometry(); });
    // After a reset the hovered number would point at an unrelated row of the new tree.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        setHovered(-1);
        updateGeometry();
    });
    // Comes last, so that the first reset already reaches the connections above.
    setPaths(paths);
}

const VeskThemeData &PathTreeView::theme() const { return watcher_->data(); }

void PathTreeView::setPaths(const QStringList &paths) {
    // The same list again keeps the tree, with its folds and the folders already read. Testing
    // root() lets the first call through even for an empty list, which equals the model's initial
    // paths.
    if (paths == model_->paths() && model_->root()) return;
    model_->setPaths(paths);
    // Gives the keys a row to act on from the start.
    if (model_->rowCount() > 0) setCurrentIndex(model_->index(0));
}

// A new look changes sizes as well as colours, so the items are laid out again, the parent layout
// asks for the size hint and the viewport repaints.
void PathTreeView::lookChanged() {
    // Row heights come from the look's font and text scale.
    scheduleDelayedItemsLayout();
    updateGeometry();
    viewport()->update();
}

int PathTreeView::contentHeight() const {
    const int rows = model_->rowCount();
    if (rows == 0) return 0;
    // The cast relies on the delegate set in the constructor; with another one in its place this
    // line must change too. 12 rows of 20 make 240.
    return rows * static_cast<PathTreeDelegate *>(itemDelegate())->rowHeight();
}

// Asks for the height of all rows, so that a layout with enough room shows the list without
// scrolling.
QSize PathTreeView::sizeHint() const {
    return QSize(QListView::sizeHint().width(), contentHeight() + 2 * frameWidth());
}

// -1 stands for no row, and isTappable() turns it into the arrow cursor. The early return spares a
// repaint for each move within one row.
void PathTreeView::setHovered(int row) {
    if (row == hovered_) return;
    hovered_ = row;
    viewport()->setCursor(model_->isTappable(row) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

void PathTreeView::mouseMoveEvent(QMouseEvent *event) {
    QListView::mouseMoveEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    setHovered(at.isValid() ? at.row() : -1);
}

// The row under the pointer at release counts, wherever the press was. It is made current before
// the toggle, which changes only rows below it, so the current row stays on the folder.
void PathTreeView::mouseReleaseEvent(QMouseEvent *event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !at.isValid()) return;
    setCurrentIndex(at);
    model_->toggleRow(at.row());
}

void PathTreeView::leaveEvent(QEvent *event) {
    QListView::leaveEvent(event);
    setHovered(-1);
}

// The viewport is a widget of its own, and its Leave event arrives here, not in leaveEvent().
bool PathTreeView::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::Leave) setHovered(-1);
    return QListView::viewportEvent(event);
}

// Enter and Space toggle, Right only unfolds and Left only folds. These keys are accepted even
// when nothing happens, so they do not go on to a parent widget such as a dialog with a default
// button.
void PathTreeView::keyPressEvent(QKeyEvent *event) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool tappable = model_->isTappable(row);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (tappable) model_->toggleRow(row);
        event->accept();
        return;
    case Qt::Key_Right:
        // tappable must be tested first: isExpanded() does not check its row, which is -1 without
        // a current index.
        if (tappable && !model_->isExpanded(row)) model_->toggleRow(row);
        event->accept();
        return;
    case Qt::Key_Left:
        if (tappable && model_->isExpanded(row)) model_->toggleRow(row);
        event->accept();
        return;
    default: QListView::keyPressEvent(event);
    }
}
