/*
 * Holds a picture, a size and the possible sources of its tint, and works out the final size and
 * colour only when asked, so a look switch leaves no stale colour behind. sizeHint() and
 * paintEvent() share pictureSize(), which keeps the space requested in step with what is drawn.
 */
#include "ui/widgets/core/VeskSvgView.h"

#include "ui/widgets/core/VeskSvg.h"

#include <QPainter>
#include <cmath>

VeskSvgView::VeskSvgView(VeskSvgAsset asset, std::optional<QColor> color, bool lookTint, const QSizeF &size,
                         QWidget *parent)
    : VeskWidget(parent), asset_(asset), color_(color), lookTint_(lookTint), size_(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeskSvgView::setAsset(VeskSvgAsset asset) {
    if (asset == asset_) return;
    asset_ = asset;
    // Another picture can have another natural size, which counts where a side was given as
    // negative.
    updateGeometry();
    update();
}

void VeskSvgView::setTintRole(VeskColor::Role role) {
    role_ = role;
    update();
}

void VeskSvgView::setColor(std::optional<QColor> color) {
    // Owners set their colour on every refresh; only a change repaints.
    if (color == color_) return;
    color_ = color;
    update();
}

// The first source that is set wins: the explicit colour, then the role, then the look's icon
// colour.
std::optional<QColor> VeskSvgView::tint() const {
    if (color_) return color_;
    if (role_) return theme().colors().*role_;
    if (lookTint_) return VeskSvg::iconColor(asset_, theme().colors());
    return std::nullopt;
}

QSizeF VeskSvgView::pictureSize() const {
    const QSizeF natural = VeskSvg::naturalSize(asset_);
    const QSizeF s(size_.width() >= 0 ? size_.width() : natural.width(),
                   size_.height() >= 0 ? size_.height() : natural.height());
    // An icon stands beside text and grows with it; an illustration keeps its size.
    if (qMax(s.width(), s.height()) <= kIconMaxSide) return s * textScale();
    return s;
}

QSize VeskSvgView::sizeHint() const {
    const QSizeF s = pictureSize();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void VeskSvgView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QSizeF s = pictureSize();
    // Centres the picture when the widget is larger than it, if only by the rounding up in
    // sizeHint().
    const QRectF r(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    VeskSvg::paint(p, r, asset_, tint());
}
