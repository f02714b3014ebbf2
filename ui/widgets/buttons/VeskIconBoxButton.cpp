/*
 * Draws a themed square with a centred icon and sends left clicks, key activation and the
 * accessible press action through run() to the stored callback. The box is fixed at side(), which
 * the constructor sets and themeChanged() sets again when the text scale has changed it. Enter and
 * leave keep the hover flag that paintEvent() reads.
 */
#include "ui/widgets/buttons/VeskIconBoxButton.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

VeskIconBoxButton::VeskIconBoxButton(VeskSvgAsset icon, std::function<void()> onTap, const QString &tooltip, int size,
                                     QWidget *parent)
    : VeskWidget(parent), icon_(icon), onTap_(std::move(onTap)), size_(size),
      tooltip_(VeskTooltip::attach(this, tooltip)) {
    setObjectName(QStringLiteral("veskIconBoxButton"));
    setFixedSize(side(), side());
    setCursor(Qt::PointingHandCursor);
    setKeyActivation(VeskKeys::spaceAndEnter);
}

// Rounded to whole pixels: a size of 28 at a text scale of 1.25 gives 35.
int VeskIconBoxButton::side() const { return int(std::lround(size_ * textScale())); }

void VeskIconBoxButton::themeChanged() {
    if (width() != side()) setFixedSize(side(), side());
    VeskWidget::themeChanged();
}

QString VeskIconBoxButton::accessibleText() const { return tooltip_->message(); }

void VeskIconBoxButton::doAccessibleAction(const QString &name) {
    if (name == QAccessibleActionInterface::pressAction()) run();
}

void VeskIconBoxButton::keyActivated() { run(); }

void VeskIconBoxButton::run() {
    if (onTap_) VeskActionErrors::call(this, onTap_);
}

void VeskIconBoxButton::paintEvent(QPaintEvent *) {
    const auto &c = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    VeskBoxDecoration d;
    d.color = c.surfaceSecondary;
    d.radius = theme().chrome().borderRadius;
    d.paint(p, QRectF(rect()));
    if (hovered_) {
        // Painted over the base fill with the same decoration, so the tint keeps the box's corner
        // radius.
        d.color = veskWithOpacity(c.text, 0.06);
        d.paint(p, QRectF(rect()));
    }
    const qreal icon = 14 * textScale();
    VeskSvg::paint(p, QRectF((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon), icon_, c.text);
}

void VeskIconBoxButton::enterEvent(QEnterEvent *) {
    hovered_ = true;
    update();
}

void VeskIconBoxButton::leaveEvent(QEvent *) {
    hovered_ = false;
    update();
}

void VeskIconBoxButton::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the box runs nothing, so dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run();
}
