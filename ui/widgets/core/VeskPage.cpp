/*
 * Wraps the body in its insets and hands it to the scaffold; with a null title, onBack goes
 * unused.
 */
#include "ui/widgets/core/VeskPage.h"

#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskPadding.h"

VeskPage::VeskPage(QWidget *title, QWidget *body, std::function<void()> onBack, QWidget *parent)
    : VeskScaffold(new VeskPadding(QMargins(0, 16, 0, 20), body), &VeskColor::background,
                   title ? new VeskAppBar(title, std::move(onBack)) : nullptr, parent) {}
