/*
 * Stacks a menu bar above an optional page in one column without margins or gaps; the page takes
 * the stretch.
 */
#include "ui/widgets/menubar/CrossPlatformMenuBar.h"

#include <QVBoxLayout>

CrossPlatformMenuBar::CrossPlatformMenuBar(QList<VeskMenuNode> menus, QWidget *child, QWidget *parent)
    : QWidget(parent), bar_(new VeskMenuBar(std::move(menus))) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(bar_);
    if (child) col->addWidget(child, 1);
}
