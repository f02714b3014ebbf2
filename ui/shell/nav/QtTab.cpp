/*
 * Draws one clickable entry as an elided label or a centred icon, and sends clicks, keys and
 * accessibility presses through run() to the callback. A tap does not select the entry: the owner
 * does that with setSelected(). Selection and hover both feed color(), which tints label and icon
 * alike. Sizes come from the theme's font and the text scale, and a label takes precedence over an
 * icon in measuring and painting.
 */
#include "ui/shell/nav/QtTab.h"

#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kIconWidth = 18;
} // namespace

QtTab::QtTab(std::optional<QString> label, std::optional<VeskSvgAsset> icon, bool selected, std::function<void()> onTap,
             QWidget *parent)
    : VeskWidget(parent), label_(std::move(label)), icon_(icon), selected_(selected), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("qtTab"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setKeyActivation(VeskKeys::spaceAndEnter);
}

void QtTab::run() {
    if (onTap_) VeskActionErrors::call(this, onTap_);
}

void QtTab::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
    // Set on deselection too: the flag marks which state changed, while addAccessibleState() gives
    // its value.
    QAccessible::State changed;
    changed.selected = true;
    VeskAccessible::notifyStateChanged(this, changed);
}

QColor QtTab::color() const {
    const auto &c = theme().colors();
    return selected_ || hovered_ ? c.tabSelected : c.textHint;
}

QFont QtTab::labelFont() const {
    VeskTextOptions bold;
    bold.bold = true;
    return VeskText::style(VeskText::Kind::primary13, bold).font(theme(), textScale());
}

QSizeF QtTab::iconSize() const {
    // The icon stands among the tabs' labels and grows with them.
    const qreal w = kIconWidth * textScale();
    const QSizeF natural = icon_ ? VeskSvg::naturalSize(*icon_) : QSizeF();
    // The height follows the asset's proportions: one of 24 by 12 at 150 % is drawn 27 by 13.5.
    // Without a natural width, or without an icon, the result is a square.
    return QSizeF(w, natural.width() > 0 ? w * natural.height() / natural.width() : w);
}

QSize QtTab::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    // The pixel added to the rounded-up advance leaves slack before paintEvent() would elide the
    // label.
    if (label_) return QSize(int(std::ceil(fm.horizontalAdvance(*label_))) + 1, int(std::ceil(fm.height())));
    // With neither label nor icon the entry takes no width but keeps the height of a text line.
    if (!icon_) return QSize(0, int(std::ceil(fm.height())));
    const QSizeF icon = iconSize();
    return QSize(int(std::ceil(icon.width())), int(std::ceil(std::max(icon.height(), fm.height()))));
}

std::optional<VeskWidget::FocusShape> QtTab::focusShape() const {
    // Reaches past the entry on all sides, because the label starts right at its left edge.
    return FocusShape{QRectF(rect()).adjusted(-4, -2, 4, 2), theme().chrome().borderRadiusSmall};
}

QString QtTab::accessibleText() const {
    if (label_) return *label_;
    return accessibleName();
}

void QtTab::addAccessibleState(QAccessible::State &state) const {
    state.selectable = true;
    state.selected = selected_;
}

void QtTab::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (label_) {
        const QFont f = labelFont();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(color());
        const QString shown = fm.elidedText(*label_, Qt::ElideRight, r.width());
        p.drawText(QPointF(0, (r.height() - fm.height()) / 2 + fm.ascent()), shown);
        return;
    }
    if (!icon_) return;
    const QSizeF icon = iconSize();
    VeskSvg::paint(p, QRectF(QPointF((r.width() - icon.width()) / 2, (r.height() - icon.height()) / 2), icon), *icon_,
                   color());
}

void QtTab::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    VeskWidget::enterEvent(event);
}

void QtTab::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    VeskWidget::leaveEvent(event);
}

void QtTab::mouseReleaseEvent(QMouseEvent *event) {
    // Qt sends the release to the pressed widget even when the pointer has left it, so the
    // position decides: letting go outside the entry cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run();
}
