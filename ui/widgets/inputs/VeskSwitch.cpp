#include "ui/widgets/inputs/VeskSwitch.h"

#include "ui/theme/VeskBoxShadow.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskAnimation.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
QColor mix(const QColor &a, const QColor &b, qreal t) {
    if (t <= 0) return a;
    if (t >= 1) return b;
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
} // namespace

VeskSwitch::VeskSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : VeskOnOff(value, std::move(onChanged), parent), animation_(new VeskAnimation(180, this)) {
    setObjectName(QStringLiteral("veskSwitch"));
    animation_->setValue(value ? 1 : 0);
    connect(animation_, &VeskAnimation::ticked, this, qOverload<>(&QWidget::update));
    setFixedSize(trackSize());
}

std::optional<VeskWidget::FocusShape> VeskSwitch::focusShape() const {
    const QSize t = trackSize();
    return FocusShape{QRectF(QPointF(0, 0), QSizeF(t)), theme().chrome().terminal ? 3 : t.height() / 2.0};
}

void VeskSwitch::showValue() {
    if (value()) animation_->forward();
    else animation_->reverse();
}

void VeskSwitch::themeChanged() {
    setFixedSize(trackSize());
    VeskWidget::themeChanged();
}

qreal VeskSwitch::position() const { return animation_->eased(); }

// The switch grows with the text beside it, as a check box's box does.
QSize VeskSwitch::trackSize() const {
    const QSizeF base = theme().chrome().modernControls ? QSizeF(30, 18) : QSizeF(36, 20);
    return (base * textScale()).toSize();
}

qreal VeskSwitch::inset() const { return (theme().chrome().modernControls ? 1 : 2) * textScale(); }

QColor VeskSwitch::trackColor() const {
    const auto &c = theme().colors();
    // An off track in the look's border colour can all but vanish into the
    // page (Yssel dark: 0xFF1F1F23 on 0xFF0A0A0C): it is shaded until it
    // stands out as a control should, 3:1.
    // On a card or a dialog as well as on the page.
    const QColor off =
        theme().chrome().modernControls
            ? VeskContrast::nearestShadeOnAll(c.border, {c.background, c.surface, c.surfaceSecondary, c.popover},
                                              VeskContrast::kNonText)
            : c.surface;
    return mix(off, c.primary, position());
}

// The outline and the knob shaded where the look's own colours would leave
// them in the dark (Yssel dark: a knob of 0xFF0A0A0C on a track of 0xFF0D0D0F).
QColor VeskSwitch::borderColor() const {
    const auto &c = theme().colors();
    return VeskContrast::nearestShadeOnAll(c.border, {c.background, c.surface, c.surfaceSecondary, c.popover},
                                           VeskContrast::kNonText);
}

QColor VeskSwitch::knobColor() const {
    const auto &c = theme().colors();
    const QColor knob = theme().chrome().modernControls ? c.surface : c.background;
    return VeskContrast::nearestShade(knob, VeskContrast::over(trackColor(), c.background), VeskContrast::kNonText);
}

QRectF VeskSwitch::knobRect() const {
    const QSize t = trackSize();
    const qreal knob = t.height() - 2 * inset();
    // Aligned at position × 2 − 1 across the inner width: −1 left, +1 right.
    const qreal x = inset() + (t.width() - 2 * inset() - knob) * position();
    return QRectF(x, inset(), knob, knob);
}

void VeskSwitch::paintEvent(QPaintEvent *) {
    const auto &chrome = theme().chrome();
    const auto &c = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize t = trackSize();
    VeskBoxDecoration track;
    track.color = trackColor();
    track.radius = chrome.terminal ? 3 : t.height() / 2.0;
    if (!chrome.modernControls) track.border = VeskBorder::all(borderColor(), 1);
    track.paint(p, QRectF(QPointF(0, 0), QSizeF(t)));
    const QRectF knob = knobRect();
    const QColor knobColor = this->knobColor();
    if (chrome.terminal) {
        VeskBoxDecoration k;
        k.color = knobColor;
        k.radius = 2;
        k.paint(p, knob);
        return;
    }
    if (!chrome.modernControls) VeskBoxShadow{c.shadow, QPointF(0, 1), 2, 0}.paint(p, knob, knob.width() / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(knobColor);
    p.drawEllipse(knob);
}

void VeskSwitch::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) down_ = true;
}

void VeskSwitch::mouseReleaseEvent(QMouseEvent *) {
    // A press dragged away still counts.
    if (!down_) return;
    down_ = false;
    propose();
}
