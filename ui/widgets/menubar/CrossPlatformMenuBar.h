#pragma once

#include "ui/widgets/menubar/VeskMenuBar.h"

#include <QWidget>

// The menu bar over the page: the strip, then `child` filling the rest.
class CrossPlatformMenuBar : public QWidget {
    Q_OBJECT
public:
    CrossPlatformMenuBar(QList<VeskMenuNode> menus, QWidget *child = nullptr, QWidget *parent = nullptr);
    VeskMenuBar *bar() const { return bar_; }

private:
    VeskMenuBar *bar_;
};
