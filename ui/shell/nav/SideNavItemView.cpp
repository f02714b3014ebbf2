/*
 * Paints one section entry and passes clicks and accessibility presses to the owner's callback;
 * the highlight of a chosen entry changes only when setSelected() is called. Selection and hover
 * decide the fill, selection alone the label's colour and weight, and the Dorvane style has its
 * own values for each. paintEvent() works from back to front: the box, an accent bar where the
 * fill hardly stands out, then the label.
 */
#include "ui/shell/nav/SideNavItemView.h"

#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
bool isDorvane(const VeskThemeData &t) { return t.style() == VeskThemeStyle::dorvaneV2; }
} // namespace

SideNavItemView::SideNavItemView(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
    : VeskWidget(parent), label_(label), selected_(selected), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("sideNavItem"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SideNavItemView::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
    QAccessible::State changed;
    // Marks the kind of state that changed, so it is true for deselection as well.
    changed.selected = true;
    VeskAccessible::notifyStateChanged(this, changed);
}

QColor SideNavItemView::backgroundColor() const {
    // Transparent at rest, so the panel painted by the list shows through.
    if (!selected_ && !hovered_) return Qt::transparent;
    const auto &c = theme().colors();
    return isDorvane(theme()) ? c.surfaceSecondary : c.surface;
}

QColor SideNavItemView::labelColor() const {
    const auto &c = theme().colors();
    return isDorvane(theme()) && !selected_ ? c.textSecondary : c.text;
}

// Outside the Dorvane style every label is bold and in the same colour, so there the fill and the
// bar tell the selected entry apart, not the text.
QFont SideNavItemView::labelFont() const {
    VeskTextOptions o;
    o.bold = !isDorvane(theme()) || selected_;
    return VeskText::style(VeskText::Kind::primary13, o).font(theme(), textScale());
}

// Used for both the size hint and the text's position. It changes with the style, which is why
// SideNav::themeChanged() has the entries update their geometry.
QMarginsF SideNavItemView::padding() const {
    return isDorvane(theme()) ? QMarginsF(10, 8, 10, 8) : QMarginsF(16, 10, 16, 10);
}

QSize SideNavItemView::sizeHint() const {
    // Measured in bold so that selecting an entry does not change its size.
    VeskTextOptions bold;
    bold.bold = true;
    const QFontMetricsF fm(VeskText::style(VeskText::Kind::primary13, bold).font(theme(), textScale()));
    const QMarginsF p = padding();
    // Rounded up so that the text is not cut: a label 80.3 px wide with 10 px on either side gives
    // 101.
    return QSize(int(std::ceil(fm.horizontalAdvance(label_) + p.left() + p.right())),
                 int(std::ceil(fm.height() + p.top() + p.bottom())));
}

void SideNavItemView::addAccessibleState(QAccessible::State &state) const {
    state.selectable = true;
    state.selected = selected_;
}

void SideNavItemView::doAccessibleAction(const QString &) {
    if (onTap_) VeskActionErrors::call(this, onTap_);
}

void SideNavItemView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    VeskBoxDecoration d;
    d.color = backgroundColor();
    d.radius = theme().chrome().borderRadius;
    // The bevelled look's surface is its background: the selected entry shows pressed in.
    if (selected_ && theme().chrome().bevel) d.border = theme().chrome().bevel->sunken();
    d.paint(p, r);
    // The chosen section's fill is a shade off the background in most looks
    // (1.03:1 in Yssel dark): a bar in the accent at its leading edge marks
    // it at 3:1 on both.
    const auto &c = theme().colors();
    // The fill is laid over the background before measuring, since a translucent colour has no
    // contrast of its own.
    if (selected_ &&
        VeskContrast::ratio(VeskContrast::over(d.color, c.background), c.background) < VeskContrast::kNonText) {
        const QColor bar = VeskContrast::nearestShadeOnAll(
            c.primary, {c.background, VeskContrast::over(d.color, c.background)}, VeskContrast::kNonText);
        // The bar keeps clear of the rounded corners by a quarter of the height, at most 8 px: an
        // entry 24 px high gets an inset of 6 and a bar of 12, one 40 px high an inset of 8 and a
        // bar of 24.
        const qreal w = 3, inset = std::min<qreal>(8, r.height() / 4);
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(r.left(), r.top() + inset, w, r.height() - 2 * inset), w / 2, w / 2);
    }
    const QFont f = labelFont();
    const QFontMetricsF fm(f);
    const QMarginsF pad = padding();
    p.setFont(f);
    p.setPen(labelColor());
    const QString shown = fm.elidedText(label_, Qt::ElideRight, r.width() - pad.left() - pad.right());
    // drawText() takes the baseline, not the top: in an entry 36 px high, a line of 16 with an
    // ascent of 12 is drawn at (36 - 16) / 2 + 12 = 22.
    p.drawText(QPointF(pad.left(), (r.height() - fm.height()) / 2 + fm.ascent()), shown);
}

void SideNavItemView::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    VeskWidget::enterEvent(event);
}

void SideNavItemView::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    VeskWidget::leaveEvent(event);
}

void SideNavItemView::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the entry does nothing, which lets the user back out of a press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        VeskActionErrors::call(this, onTap_);
}
