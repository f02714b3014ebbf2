/*
 * Holds one of two controls, a filled icon box or a bare icon inside a tappable, and both call
 * open() when pressed. control_ points at whichever was built, so naming works the same for both.
 * open() asks the builder for the entries at each opening, so the menu shows the row's state at
 * that moment.
 */
#include "ui/widgets/buttons/VeskRowMenuButton.h"

#include "core/utils/Async.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QVBoxLayout>
#include <cmath>

VeskRowMenuButton::VeskRowMenuButton(ItemsBuilder itemsBuilder, bool boxed, QWidget *parent)
    : VeskWidget(parent), itemsBuilder_(std::move(itemsBuilder)) {
    setObjectName(QStringLiteral("veskRowMenuButton"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (boxed) {
        control_ = new VeskIconBoxButton(
            VeskSvgAsset::ellipsis, [this] { open(); }, QStringLiteral("More actions"), 28);
        l->addWidget(control_);
        // box_ stays null in this form, which makes sizeBox() return at once; the icon box button
        // sizes itself.
        return;
    }
    box_ = new QWidget;
    auto *box = box_;
    auto *bl = new QVBoxLayout(box);
    // Has to follow the creation of the box's layout, because sizeBox() sets that layout's
    // margins.
    sizeBox();
    auto *icon = new VeskSvgView(VeskSvgAsset::ellipsis, std::nullopt, false, QSizeF(14, 14));
    icon->setTintRole(&VeskColor::textSecondary);
    bl->addWidget(icon);
    auto *tap = new VeskTappable(
        box, [this] { open(); }, VeskRadius::regular);
    VeskTooltip::attach(tap, QStringLiteral("More actions"));
    l->addWidget(tap);
    control_ = tap;
}

void VeskRowMenuButton::sizeBox() {
    if (!box_) return;
    // The icon grows with the text, and its box with it.
    const int side = int(std::lround(28 * textScale())), margin = int(std::lround(7 * textScale()));
    // The margins leave room for the icon: 28 - 2 × 7 = 14 px at scale 1, and 56 - 2 × 14 = 28 px
    // at scale 2.
    box_->setFixedSize(side, side);
    box_->layout()->setContentsMargins(margin, margin, margin, margin);
}

void VeskRowMenuButton::themeChanged() {
    sizeBox();
    VeskWidget::themeChanged();
}

void VeskRowMenuButton::setMenuName(const QString &name) { control_->setAccessibleName(name); }

void VeskRowMenuButton::open() {
    const QList<VeskMenuEntity *> items = itemsBuilder_ ? itemsBuilder_() : QList<VeskMenuEntity *>();
    if (items.isEmpty()) return;
    const QPoint at = mapToGlobal(QPoint(width(), height() + 4));
    detach(showVeskMenu(this, new VeskMenu(items), at, VeskAlignment::topRight()));
}
