/*
 * Draws an icon on a filled circle and, when given an action, behaves as a button. Mouse, keyboard
 * and accessibility presses all end in run, which calls the action. Whether onTap_ is set decides
 * the cursor, key handling, role and focus ring together.
 */
#include "ui/frame/homepage/HomepageRoundBadge.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskSvg.h"

#include <QMouseEvent>
#include <QPainter>

HomepageRoundBadge::HomepageRoundBadge(VeskSvgAsset icon, std::function<void()> onTap, bool active, QWidget *parent)
    : VeskWidget(parent), icon_(icon), onTap_(std::move(onTap)), active_(active) {
    setFixedSize(kSide, kSide);
    VeskAccessible::install();
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        setKeyActivation(VeskKeys::spaceAndEnter);
    } else {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void HomepageRoundBadge::setBadge(VeskSvgAsset icon, bool active) {
    if (icon == icon_ && active == active_) return;
    icon_ = icon;
    active_ = active;
    update();
}

QColor HomepageRoundBadge::fillColor() const { return active_ ? theme().colors().surface : theme().colors().text; }
QColor HomepageRoundBadge::iconColor() const { return active_ ? theme().colors().text : theme().colors().background; }

std::optional<VeskWidget::FocusShape> HomepageRoundBadge::focusShape() const {
    if (!onTap_) return std::nullopt;
    // A corner radius of half the side, 24 / 2 = 12, turns the square outline into a circle.
    return FocusShape{QRectF(rect()), kSide / 2.0};
}

QStringList HomepageRoundBadge::accessibleActionNames() const {
    return onTap_ ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList();
}

void HomepageRoundBadge::doAccessibleAction(const QString &name) {
    if (name == QAccessibleActionInterface::pressAction()) run();
}

void HomepageRoundBadge::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fillColor());
    p.drawEllipse(QRectF(rect()));
    // Centres the icon: (24 - 14) / 2 leaves 5 px on each side.
    const QRectF icon((kSide - 14) / 2.0, (kSide - 14) / 2.0, 14, 14);
    VeskSvg::paint(p, icon, icon_, iconColor());
}

// Accepted so that the press does not go on to the card or view beneath, and the matching release
// is delivered here.
void HomepageRoundBadge::mousePressEvent(QMouseEvent *event) { event->accept(); }

void HomepageRoundBadge::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Letting go outside the badge's square cancels the click, as does any button but the left.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run();
}

void HomepageRoundBadge::keyActivated() { run(); }

void HomepageRoundBadge::run() {
    if (onTap_) VeskActionErrors::call(this, onTap_);
}
