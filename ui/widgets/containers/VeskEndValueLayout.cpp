/*
 * Places a title and a value on one line or on two. The sums are done in arrange(), which
 * heightForWidth() runs only to measure and setGeometry() runs to place. cutsValueAt() and
 * oneLineAt() choose between the two forms from the natural widths of the items that are not
 * hidden, so hiding either widget turns the other into a lone item with the whole width.
 */
#include "ui/widgets/containers/VeskEndValueLayout.h"

#include "ui/widgets/containers/LayoutItemHeight.h"

#include <QWidget>

namespace {
// The parts that are not hidden, in order.
QList<QLayoutItem *> shownItems(const QList<QLayoutItem *> &items) {
    QList<QLayoutItem *> out;
    for (QLayoutItem *i : items)
        if (!i->isEmpty()) out.append(i);
    return out;
}
} // namespace

VeskEndValueLayout::VeskEndValueLayout(QWidget *title, QWidget *value, int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    setContentsMargins(0, 0, 0, 0);
    addWidget(title);
    addWidget(value);
}

// QLayout leaves its items to the subclass. takeAt() gives null once the list is empty, which ends
// the loop; the widgets belong to their parent and are not deleted with their items.
VeskEndValueLayout::~VeskEndValueLayout() {
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void VeskEndValueLayout::addItem(QLayoutItem *item) { items_.append(item); }

QLayoutItem *VeskEndValueLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

void VeskEndValueLayout::setCutLongValue(bool on) {
    cutLongValue_ = on;
    // The flag changes both the size hint and the choice of line, so what the parent has cached
    // must be asked for again.
    invalidate();
}

bool VeskEndValueLayout::cutsValueAt(int width) const {
    const QList<QLayoutItem *> shown = shownItems(items_);
    if (!cutLongValue_ || shown.size() < 2) return false;
    // At width 300 with spacing 12, half is 144: a value of 260 beside a title of 80 is cut, while
    // beside a title of 150 it is not and goes below. An odd pixel counts for the title.
    const int half = (width - spacing_) / 2;
    return shown[1]->sizeHint().width() > half && shown[0]->sizeHint().width() <= width - spacing_ - half;
}

bool VeskEndValueLayout::oneLineAt(int width) const {
    const QList<QLayoutItem *> shown = shownItems(items_);
    int need = 0;
    for (const QLayoutItem *i : shown) need += i->sizeHint().width();
    if (shown.size() > 1) need += spacing_;
    return need <= width || cutsValueAt(width);
}

int VeskEndValueLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return arrange(QRect(0, 0, width, 0), false) + m.top() + m.bottom();
}

QSize VeskEndValueLayout::sizeHint() const {
    const QList<QLayoutItem *> shown = shownItems(items_);
    int w = 0, h = 0;
    // With one item shown, shown.value(1) is null, so a value alone still asks for its natural
    // width.
    for (const QLayoutItem *i : shown) {
        // A value that may be cut asks for no width of its own.
        w += cutLongValue_ && i == shown.value(1) ? i->minimumSize().width() : i->sizeHint().width();
        h = qMax(h, i->sizeHint().height());
    }
    if (shown.size() > 1) w += spacing_;
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize VeskEndValueLayout::minimumSize() const {
    QSize s;
    // The wider of the two rather than their sum, since the value can go below the title.
    for (const QLayoutItem *i : shownItems(items_)) s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void VeskEndValueLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect.marginsRemoved(contentsMargins()), true);
}

int VeskEndValueLayout::arrange(const QRect &area, bool apply) const {
    const QList<QLayoutItem *> shown = shownItems(items_);
    if (shown.isEmpty()) return 0;
    if (shown.size() == 1) {
        const int h = layoutItemHeightAt(shown[0], area.width());
        if (apply) shown[0]->setGeometry(QRect(area.x(), area.y(), area.width(), h));
        return h;
    }
    QLayoutItem *title = shown[0];
    QLayoutItem *value = shown[1];
    const bool cut = cutsValueAt(area.width());
    // A cut value takes all that the title leaves: 300 - 12 - 80 = 208 for the example in
    // cutsValueAt(). One that is not cut keeps its natural width, up to the full line.
    const int valueWidth =
        cut ? area.width() - spacing_ - title->sizeHint().width() : qMin(value->sizeHint().width(), area.width());
    const int valueHeight = layoutItemHeightAt(value, valueWidth);
    if (oneLineAt(area.width())) {
        const int titleWidth = area.width() - valueWidth - spacing_;
        const int h = qMax(layoutItemHeightAt(title, titleWidth), valueHeight);
        if (apply) {
            title->setGeometry(QRect(area.x(), area.y(), titleWidth, h));
            // QRect::right() is the last pixel inside, hence the + 1: in an area from 0, 300 wide,
            // a value of 60 starts at 240.
            value->setGeometry(QRect(area.right() + 1 - valueWidth, area.y(), valueWidth, valueHeight));
        }
        return h;
    }
    const int titleHeight = layoutItemHeightAt(title, area.width());
    if (apply) {
        title->setGeometry(QRect(area.x(), area.y(), area.width(), titleHeight));
        value->setGeometry(
            QRect(area.right() + 1 - valueWidth, area.y() + titleHeight + lineSpacing_, valueWidth, valueHeight));
    }
    return titleHeight + lineSpacing_ + valueHeight;
}
