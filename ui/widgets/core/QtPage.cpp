#include "ui/widgets/core/QtPage.h"

#include "ui/widgets/core/VeskPadding.h"

QtPage::QtPage(QWidget *child, QWidget *parent)
    : VeskScaffold(new VeskPadding(QMargins(12, 12, 12, 12), child), &VeskColor::background, nullptr, parent) {}
