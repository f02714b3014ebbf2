#include "ui/widgets/core/VeskShadow.h"

#include "ui/theme/VeskBoxShadow.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

VeskShadow::VeskShadow(QWidget *child, ShadowSize size, QWidget *parent)
    : VeskWidget(parent), child_(child), size_(size) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(kRoom, kRoom, kRoom, kRoom + 1);
    l->addWidget(child_);
}

QRegion VeskShadow::shadowRegion() const {
    QRegion region(rect());
    const std::optional<qreal> radius = opaqueRadius_ && child_ && !child_->isHidden() ? opaqueRadius_() : std::nullopt;
    if (!radius) return region;
    // The child's box but its corners, a pixel in from its edge so that no
    // edge pixel it paints only partly loses the shadow beneath.
    const QRect box = child_->geometry().adjusted(1, 1, -1, -1);
    const int corner = int(std::ceil(*radius));
    region -= box.adjusted(corner, 0, -corner, 0);
    region -= box.adjusted(0, corner, 0, -corner);
    return region;
}

void VeskShadow::paintEvent(QPaintEvent *) {
    Q_UNUSED(size_);
    if (!child_) return;
    QPainter p(this);
    if (opaqueRadius_) p.setClipRegion(shadowRegion());
    const QRectF box = QRectF(child_->geometry()).adjusted(2, 2, -2, -2);
    VeskBoxShadow{theme().colors().shadow, QPointF(0, 1), 2, 2}.paint(p, box, theme().chrome().borderRadiusLarge);
}
