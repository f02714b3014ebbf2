#pragma once

#include <QLayoutItem>

// The height `item` takes when laid out `width` wide: its height for that
// width where it has one, else its preferred height.
inline int layoutItemHeightAt(const QLayoutItem *item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}
