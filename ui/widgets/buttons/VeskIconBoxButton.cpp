#include "ui/widgets/buttons/VeskIconBoxButton.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/feedback/VeskTooltip.h"

#include <QMouseEvent>
#include <QPainter>

VeskIconBoxButton::VeskIconBoxButton(VeskSvgAsset icon, std::function<void()> onTap, const QString &tooltip, int size,
                                     QWidget *parent)
    : VeskWidget(parent), icon_(icon), onTap_(std::move(onTap)), size_(size),
      tooltip_(VeskTooltip::attach(this, tooltip)) {
    setObjectName(QStringLiteral("veskIconBoxButton"));
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setKeyActivation(VeskKeys::spaceAndEnter);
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
        d.color = veskWithOpacity(c.text, 0.06);
        d.paint(p, QRectF(rect()));
    }
    VeskSvg::paint(p, QRectF((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14), icon_, c.text);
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
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run();
}
