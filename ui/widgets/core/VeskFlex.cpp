/*
 * Arranges child widgets along one axis in a box layout, turning the options into explicit spacing
 * and stretch items. Adding a child rebuilds the whole item list from the stored children, so the
 * gaps always match the current count.
 */
#include "ui/widgets/core/VeskFlex.h"

#include <QBoxLayout>

VeskFlex::VeskFlex(Qt::Orientation orientation, const QList<QWidget *> &children, const VeskFlexOptions &options,
                   QWidget *parent)
    : QWidget(parent), orientation_(orientation), options_(options), children_(children),
      layout_(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // The layout's own spacing is off because each gap is added as an item; otherwise both would
    // add up.
    layout_->setSpacing(0);
    rebuild();
}

void VeskFlex::addChild(QWidget *child) {
    children_.append(child);
    rebuild();
}

void VeskFlex::rebuild() {
    while (QLayoutItem *item = layout_->takeAt(0)) delete item;
    const bool vertical = orientation_ == Qt::Vertical;
    // Left empty for stretch, which lets a child fill the cross axis.
    Qt::Alignment cross;
    switch (options_.cross) {
    case VeskCrossAlign::start: cross = vertical ? Qt::AlignLeft : Qt::AlignTop; break;
    case VeskCrossAlign::center: cross = vertical ? Qt::AlignHCenter : Qt::AlignVCenter; break;
    case VeskCrossAlign::end: cross = vertical ? Qt::AlignRight : Qt::AlignBottom; break;
    case VeskCrossAlign::stretch: break;
    }
    const bool stretchy = !options_.mainAxisMin;
    // Centring puts equal stretches at both ends; end alignment has only this leading one.
    if (stretchy && (options_.main == VeskMainAlign::center || options_.main == VeskMainAlign::end))
        layout_->addStretch(1);
    // No gaps at all without children, whatever the flags say.
    if (!children_.isEmpty() && options_.leadingSpacing && !vertical) layout_->addSpacing(options_.spacing);
    for (int i = 0; i < children_.size(); ++i) {
        if (i > 0) {
            // The stretch comes on top of the fixed gap, so three children with spacing 8 stay at
            // least 8 px apart and share the spare room between two stretches.
            if (stretchy && options_.main == VeskMainAlign::spaceBetween) layout_->addStretch(1);
            layout_->addSpacing(options_.spacing);
        }
        layout_->addWidget(children_[i], 0, cross);
    }
    if (!children_.isEmpty() && options_.trailingSpacing) layout_->addSpacing(options_.spacing);
    if (stretchy && (options_.main == VeskMainAlign::center || options_.main == VeskMainAlign::start))
        layout_->addStretch(1);
    // A minimal main axis adds no stretch, so the line claims no extra room;
    // its size policy stays Preferred (Maximum would cap wrapped text at its
    // one-line height).
}
