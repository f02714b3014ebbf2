/*
 * Measures, paints and runs one tab button. Font, padding, radius and colours are worked out from
 * the current theme at each call instead of being kept, so sizeHint and paintEvent agree and
 * another look leaves no stale value behind. A left click, an activating key and a screen reader's
 * press all end in run().
 */
#include "ui/widgets/containers/VeskTabItem.h"

#include "ui/theme/VeskFonts.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QMarginsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr qreal kIconGap = 4;
constexpr qreal kIcon = 13;
} // namespace

VeskTabItem::VeskTabItem(const QString &label, std::function<void()> onTap, std::optional<VeskSvgAsset> icon,
                         bool isSelected, QWidget *parent)
    : VeskWidget(parent), label_(label), onTap_(std::move(onTap)), icon_(icon), selected_(isSelected) {
    setObjectName(QStringLiteral("veskTabItem"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setKeyActivation(VeskKeys::spaceAndEnter);
}

void VeskTabItem::run() {
    if (onTap_) VeskActionErrors::call(this, onTap_);
}

std::optional<VeskWidget::FocusShape> VeskTabItem::focusShape() const {
    // Without a Tab stop of its own the item gives no focus shape.
    if (!(focusPolicy() & Qt::TabFocus)) return std::nullopt;
    return FocusShape{QRectF(rect()), radius()};
}

void VeskTabItem::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    // In the dorvane style the selected label is set in DemiBold, which changes its width and so
    // the size hint.
    updateGeometry();
    update();
    QAccessible::State changed;
    // This names the state that changed, not its new value, so it is true for a deselected tab as
    // well.
    changed.selected = true;
    VeskAccessible::notifyStateChanged(this, changed);
}

namespace {
bool isDorvane(const VeskThemeData &t) { return t.style() == VeskThemeStyle::dorvaneV2; }
} // namespace

QColor VeskTabItem::labelColor() const {
    const auto &c = theme().colors();
    if (isDorvane(theme())) return selected_ ? c.text : c.textSecondary;
    return selected_ ? c.tabSelected : c.tabUnselected;
}

QColor VeskTabItem::backgroundColor() const {
    const auto &c = theme().colors();
    // In a terminal look outside the dorvane style the selected tab has no fill: paintEvent marks
    // it with a line at its foot.
    if (!selected_ || (theme().chrome().terminal && !isDorvane(theme()))) return Qt::transparent;
    return isDorvane(theme()) ? c.surface : c.background;
}

qreal VeskTabItem::radius() const {
    const auto &chrome = theme().chrome();
    return isDorvane(theme()) || chrome.terminal ? chrome.borderRadiusSmall : chrome.borderRadius;
}

QMarginsF VeskTabItem::padding() const {
    const qreal v = isDorvane(theme()) ? 6 : 4;
    return QMarginsF(12, v, 12, v);
}

QFont VeskTabItem::labelFont() const {
    if (!isDorvane(theme())) return VeskText::style(VeskText::Kind::primary13).font(theme(), textScale());
    const auto &chrome = theme().chrome();
    QFont f = VeskFonts::font(chrome.forcedFontFamily.value_or(chrome.fontFamily), selected_);
    if (selected_) f.setWeight(QFont::DemiBold);
    // A pixel size has to be a whole number above zero: at a scale of 1.25, 13 * 1.25 = 16.25
    // gives 16.
    f.setPixelSize(qMax(1, int(std::lround(13 * textScale()))));
    return f;
}

// The icon grows with the label beside it.
qreal VeskTabItem::iconSide() const { return kIcon * textScale(); }

QSize VeskTabItem::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    qreal w = fm.horizontalAdvance(label_);
    if (icon_) w += kIconGap + iconSide();
    const QMarginsF p = padding();
    // Rounded up, so that a lost fraction of a pixel does not make paintEvent cut the label with
    // an ellipsis.
    return QSize(int(std::ceil(w + p.left() + p.right())), int(std::ceil(fm.height() + p.top() + p.bottom())));
}

void VeskTabItem::paintEvent(QPaintEvent *) {
    const auto &chrome = theme().chrome();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    VeskBoxDecoration d;
    d.color = backgroundColor();
    d.radius = radius();
    if (chrome.terminal && !isDorvane(theme())) {
        d.border = VeskBorder::bottomOnly(selected_ ? theme().colors().tabSelected : QColor(Qt::transparent), 2);
    } else if (!isDorvane(theme()) && chrome.bevel && selected_) {
        // The selected tab stands out of the strip as a raised face.
        d.border = chrome.bevel->raised();
    }
    d.paint(p, r);
    const QFont f = labelFont();
    const QFontMetricsF fm(f);
    const QMarginsF pad = padding();
    p.setFont(f);
    p.setPen(labelColor());
    // The icon's share comes off before the label is cut, so a shortened label still leaves the
    // icon its room. The icon is then placed after the text as shown, not after the full label's
    // width.
    const QString shown = fm.elidedText(label_, Qt::ElideRight,
                                        r.width() - pad.left() - pad.right() - (icon_ ? kIconGap + iconSide() : 0));
    const qreal textW = fm.horizontalAdvance(shown);
    p.drawText(QPointF(pad.left(), pad.top() + fm.ascent()), shown);
    if (icon_) {
        const qreal side = iconSide();
        VeskSvg::paint(p, QRectF(pad.left() + textW + kIconGap, (r.height() - side) / 2, side, side), *icon_,
                       labelColor());
    }
}

void VeskTabItem::mouseReleaseEvent(QMouseEvent *event) {
    // A press that is dragged off the tab and released outside it runs nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) run();
}
