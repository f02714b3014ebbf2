#include "ui/widgets/buttons/VeskRowMenuButton.h"

#include "core/utils/Async.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QVBoxLayout>

VeskRowMenuButton::VeskRowMenuButton(ItemsBuilder itemsBuilder, bool boxed, QWidget *parent)
    : VeskWidget(parent), itemsBuilder_(std::move(itemsBuilder)) {
    setObjectName(QStringLiteral("veskRowMenuButton"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (boxed) {
        control_ = new VeskIconBoxButton(
            VeskSvgAsset::ellipsis, [this] { open(); }, QStringLiteral("More actions"), 28);
        l->addWidget(control_);
        return;
    }
    auto *box = new QWidget;
    box->setFixedSize(28, 28);
    auto *bl = new QVBoxLayout(box);
    bl->setContentsMargins(7, 7, 7, 7);
    auto *icon = new VeskSvgView(VeskSvgAsset::ellipsis, std::nullopt, false, QSizeF(14, 14));
    icon->setTintRole(&VeskColor::textSecondary);
    bl->addWidget(icon);
    auto *tap = new VeskTappable(
        box, [this] { open(); }, VeskRadius::regular);
    VeskTooltip::attach(tap, QStringLiteral("More actions"));
    l->addWidget(tap);
    control_ = tap;
}

void VeskRowMenuButton::setMenuName(const QString &name) { control_->setAccessibleName(name); }

void VeskRowMenuButton::open() {
    const QList<VeskMenuEntity *> items = itemsBuilder_ ? itemsBuilder_() : QList<VeskMenuEntity *>();
    if (items.isEmpty()) return;
    const QPoint at = mapToGlobal(QPoint(width(), height() + 4));
    detach(showVeskMenu(this, new VeskMenu(items), at, VeskAlignment::topRight()));
}
