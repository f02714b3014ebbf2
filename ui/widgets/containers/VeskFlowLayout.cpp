/*
 * Wraps items into runs, with arrange() doing the one pass that both measures and places them.
 * heightForWidth() and sizeHint() keep their last answers, and invalidate() drops these, so a
 * change to the items or the spacing has to go through it.
 */
#include "ui/widgets/containers/VeskFlowLayout.h"

#include <QWidget>

VeskFlowLayout::VeskFlowLayout(int spacing, int runSpacing, QWidget *parent)
    : QLayout(parent), spacing_(spacing), runSpacing_(runSpacing) {}

VeskFlowLayout::~VeskFlowLayout() {
    while (QLayoutItem *item = takeAt(0)) delete item;
}

void VeskFlowLayout::addItem(QLayoutItem *item) {
    items_.append(item);
    invalidate();
}

QLayoutItem *VeskFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem *item = items_.takeAt(index);
    invalidate();
    return item;
}

void VeskFlowLayout::invalidate() {
    hint_.reset();
    heightAt_.reset();
    QLayout::invalidate();
}

int VeskFlowLayout::heightForWidth(int width) const {
    // One width is remembered; asking for another replaces it.
    if (!heightAt_ || heightAt_->first != width) heightAt_.emplace(width, arrange(QRect(0, 0, width, 0), false));
    return heightAt_->second;
}

QSize VeskFlowLayout::sizeHint() const {
    if (hint_) return *hint_;
    int w = 0;
    for (const QLayoutItem *i : items_) w += i->sizeHint().width() + spacing_;
    const QMargins m = contentsMargins();
    // The loop adds a gap after each item and one is taken back: three items of 50 with spacing 8
    // give 174 - 8 = 166. The qMax keeps an empty layout from going negative.
    w = qMax(0, w - spacing_) + m.left() + m.right();
    hint_ = QSize(w, heightForWidth(w));
    return *hint_;
}

QSize VeskFlowLayout::minimumSize() const {
    QSize s;
    // The widest item decides, as each can have a run of its own.
    for (const QLayoutItem *i : items_) s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void VeskFlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int VeskFlowLayout::arrange(const QRect &rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    int i = 0;
    while (i < items_.size()) {
        // Fill one run.
        int runWidth = 0, runHeight = 0, end = i;
        while (end < items_.size()) {
            const QSize s = items_[end]->sizeHint();
            const int next = runWidth + (end > i ? spacing_ : 0) + s.width();
            // At width 120 the items of 50 reach 50, then 108, and the third would reach 166, so
            // it starts a new run. The first item of a run is taken even when it is too wide;
            // otherwise the outer loop would not advance.
            if (end > i && next > area.width()) break;
            runWidth = next;
            runHeight = qMax(runHeight, s.height());
            ++end;
        }
        if (apply) {
            int x = area.x();
            for (int k = i; k < end; ++k) {
                const QSize s = items_[k]->sizeHint();
                items_[k]->setGeometry(QRect(QPoint(x, y + (runHeight - s.height()) / 2), s));
                x += s.width() + spacing_;
            }
        }
        y += runHeight + runSpacing_;
        i = end;
    }
    // No gap follows the last run. The top margin is already counted in y, so only the bottom one
    // is added.
    if (!items_.isEmpty()) y -= runSpacing_;
    return y - rect.y() + contentsMargins().bottom();
}
