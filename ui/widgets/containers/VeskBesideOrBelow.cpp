/*
 * Lays out two widgets side by side when both fit at their preferred widths, else the second below
 * the first. Measuring and placing share arrange(), so the height reported for a width is the one
 * the widgets then take. main_ and side_ may become null through takeAt(), and the methods allow
 * for that.
 */
#include "ui/widgets/containers/VeskBesideOrBelow.h"

#include "ui/widgets/containers/LayoutItemHeight.h"

#include <QWidget>
#include <QWidgetItem>

VeskBesideOrBelow::VeskBesideOrBelow(QWidget *main, QWidget *side, int spacing, QWidget *parent)
    : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
    addChildWidget(main);
    addChildWidget(side);
    // The items are stored directly, as addItem() would delete them.
    main_ = new QWidgetItemV2(main);
    side_ = new QWidgetItemV2(side);
}

// Deletes the layout items only; the widgets belong to their parent widget.
VeskBesideOrBelow::~VeskBesideOrBelow() {
    delete main_;
    delete side_;
}

void VeskBesideOrBelow::addItem(QLayoutItem *item) {
    // Holds the two it was made with, and nothing else.
    delete item;
}

int VeskBesideOrBelow::count() const { return (main_ ? 1 : 0) + (side_ ? 1 : 0); }

// Counts just the items still held: once main_ is taken, side_ is at index 0.
QLayoutItem *VeskBesideOrBelow::itemAt(int index) const {
    QLayoutItem *items[] = {main_, side_};
    int n = 0;
    for (QLayoutItem *i : items)
        if (i && n++ == index) return i;
    return nullptr;
}

// The caller now owns the item. An index out of range gives null and changes nothing, since only a
// member that is already null can match it.
QLayoutItem *VeskBesideOrBelow::takeAt(int index) {
    QLayoutItem *taken = itemAt(index);
    if (taken == main_) main_ = nullptr;
    else if (taken == side_) side_ = nullptr;
    return taken;
}

// With widths of 300 and 100, a spacing of 8 and no margins, 408 is enough for one row and 407 is
// not.
bool VeskBesideOrBelow::besideAt(int width) const {
    if (!main_ || !side_) return true;
    const QMargins m = contentsMargins();
    return width - m.left() - m.right() >= main_->sizeHint().width() + spacing_ + side_->sizeHint().width();
}

int VeskBesideOrBelow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize VeskBesideOrBelow::sizeHint() const {
    const QMargins m = contentsMargins();
    int w = m.left() + m.right();
    if (main_) w += main_->sizeHint().width();
    if (main_ && side_) w += spacing_;
    if (side_) w += side_->sizeHint().width();
    // This width just fits both in a row, so the height is that of the row.
    return QSize(w, heightForWidth(w));
}

// Only the wider of the two has to fit, as they can be stacked; the height is then taken at that
// narrow width.
QSize VeskBesideOrBelow::minimumSize() const {
    const QMargins m = contentsMargins();
    int w = 0;
    if (main_) w = main_->minimumSize().width();
    if (side_) w = std::max(w, side_->minimumSize().width());
    w += m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

void VeskBesideOrBelow::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int VeskBesideOrBelow::arrange(const QRect &rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // A widget left alone gets the full width, without spacing.
    if (!main_ || !side_) {
        QLayoutItem *only = main_ ? main_ : side_;
        if (!only) return m.top() + m.bottom();
        const int h = layoutItemHeightAt(only, area.width());
        if (apply) only->setGeometry(QRect(area.topLeft(), QSize(area.width(), h)));
        return h + m.top() + m.bottom();
    }
    const QSize side = side_->sizeHint();
    int height;
    if (besideAt(rect.width())) {
        // The side keeps its preferred size and the main takes the rest: in an area 500 wide, with
        // a side of 100 and a spacing of 8, the main gets 392 and the side starts at 400.
        const int mainWidth = area.width() - spacing_ - side.width();
        const int mainHeight = layoutItemHeightAt(main_, mainWidth);
        if (apply) {
            main_->setGeometry(QRect(area.topLeft(), QSize(mainWidth, mainHeight)));
            side_->setGeometry(QRect(QPoint(area.left() + mainWidth + spacing_, area.top()), side));
        }
        height = std::max(mainHeight, side.height());
    } else {
        const int mainHeight = layoutItemHeightAt(main_, area.width());
        // Stacked, the side is not stretched to the full width, but is narrowed if the area is
        // smaller than it prefers.
        const int sideWidth = std::min(side.width(), area.width());
        if (apply) {
            main_->setGeometry(QRect(area.topLeft(), QSize(area.width(), mainHeight)));
            side_->setGeometry(
                QRect(QPoint(area.left(), area.top() + mainHeight + spacing_), QSize(sideWidth, side.height())));
        }
        height = mainHeight + spacing_ + side.height();
    }
    return height + m.top() + m.bottom();
}
