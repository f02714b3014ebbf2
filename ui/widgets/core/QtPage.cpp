/*
 * Builds the body before the scaffold's base constructor runs, wrapping the child in padding and,
 * on request, that padding in a scroll area, so the margins scroll along with the child.
 */
#include "ui/widgets/core/QtPage.h"

#include "ui/widgets/core/VeskPadding.h"
#include "ui/widgets/core/VeskScrollArea.h"

namespace {
QWidget *pageBody(QWidget *child, bool scrollsWhenLow) {
    auto *padded = new VeskPadding(QMargins(12, 12, 12, 12), child);
    if (!scrollsWhenLow) return padded;
    auto *scroll = new VeskScrollArea;
    scroll->setObjectName(QStringLiteral("qtPageScroll"));
    scroll->setContent(padded);
    return scroll;
}
} // namespace

QtPage::QtPage(QWidget *child, QWidget *parent, bool scrollsWhenLow)
    : VeskScaffold(pageBody(child, scrollsWhenLow), &VeskColor::background, nullptr, parent) {}
