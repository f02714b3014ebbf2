#include "ui/widgets/inputs/VeskCheckbox.h"

#include "ui/theme/VeskBoxShadow.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {
constexpr int kBox = 16;
constexpr int kBoxLabelGap = 8;

// 20 % of the way towards black.
QColor pressedTone(const QColor &c) {
    return QColor::fromRgbF(c.redF() * 0.8f, c.greenF() * 0.8f, c.blueF() * 0.8f, c.alphaF());
}
} // namespace

VeskCheckbox::VeskCheckbox(bool value, std::function<void(bool)> onChanged, const QString &label, QWidget *parent)
    : VeskOnOff(value, std::move(onChanged), parent), label_(label) {
    setObjectName(QStringLiteral("veskCheckbox"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void VeskCheckbox::showValue() { update(); }

qreal VeskCheckbox::boxSide() const { return kBox * textScale(); }

QRectF VeskCheckbox::boxRect() const {
    const qreal side = boxSide();
    return QRectF(0, (height() - side) / 2.0, side, side);
}

std::optional<VeskWidget::FocusShape> VeskCheckbox::focusShape() const {
    const auto &chrome = theme().chrome();
    const qreal radius = (chrome.bevel ? 0 : chrome.terminal ? 2 : 4) * textScale();
    if (label_.isEmpty()) return FocusShape{boxRect(), radius};
    return FocusShape{QRectF(rect()), radius};
}

void VeskCheckbox::keyPressChanged(bool down) {
    pressed_ = down;
    update();
}

QFont VeskCheckbox::labelFont() const { return VeskText::style(VeskText::Kind::primary12).font(theme(), textScale()); }

QSize VeskCheckbox::sizeHint() const {
    const int box = int(std::ceil(boxSide()));
    if (label_.isEmpty()) return QSize(box, box);
    const QFontMetricsF fm(labelFont());
    return QSize(box + kBoxLabelGap + int(std::ceil(fm.horizontalAdvance(label_))) + 1,
                 qMax(box, int(std::ceil(fm.height()))));
}

QColor VeskCheckbox::boxFill() const {
    const auto &chrome = theme().chrome();
    const auto &c = theme().colors();
    if (chrome.bevel) return c.surfaceSecondary;
    if (chrome.terminal) return value() ? c.primary : QColor(Qt::transparent);
    // The checked box in the accent reads at 3:1 on the look's fills, its
    // tick in the accent's caption colour at 3:1 on it.
    const QColor accent = VeskContrast::nearestShadeOnAll(
        c.primary, {c.primaryButtonText, c.background, c.surface, c.surfaceSecondary, c.popover},
        VeskContrast::kNonText);
    QColor fill = value() ? (chrome.modernControls ? accent : c.text) : c.surface;
    return pressed_ ? pressedTone(fill) : fill;
}

void VeskCheckbox::paintEvent(QPaintEvent *) {
    const auto &chrome = theme().chrome();
    const auto &c = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is drawn at its 16 px and grows with the text as a whole:
    // corners, border, shadow and tick alike.
    p.save();
    p.translate(boxRect().topLeft());
    p.scale(textScale(), textScale());
    const QRectF box(0, 0, kBox, kBox);
    VeskBoxDecoration d;
    d.color = boxFill();
    if (chrome.bevel) {
        // The sunken edge's shade is all that sets the box off from the grey
        // face: darkened to 3:1 on it.
        VeskBevel bevel = *chrome.bevel;
        bevel.dark =
            VeskContrast::nearestShadeOnAll(bevel.dark, {c.surface, c.background, c.popover}, VeskContrast::kNonText);
        d.border = bevel.sunken();
    } else if (chrome.terminal) {
        d.border = VeskBorder::all(VeskContrast::nearestShadeOnAll(
                                       c.outlineButtonBorder, {c.background, c.surface, c.surfaceSecondary, c.popover},
                                       VeskContrast::kNonText),
                                   1);
        d.radius = 2;
    } else {
        d.radius = 4;
        // The empty box is known by its outline alone: a whole pixel in a
        // shade of the border colour that reads at 3:1 on the look's fills
        // (half a pixel of the border colour all but vanished).
        if (!value())
            d.border = VeskBorder::all(
                VeskContrast::nearestShadeOnAll(c.border, {c.surface, c.background, c.surfaceSecondary, c.popover},
                                                VeskContrast::kNonText),
                1);
        if (!(value() && chrome.modernControls)) VeskBoxShadow{c.shadow, QPointF(0, 1), 0.5, 0}.paint(p, box, 4);
    }
    d.paint(p, box);
    p.restore();
    if (value()) {
        // The tick is drawn at its own size, so that it stays sharp.
        const QColor tick = chrome.bevel ? c.text : chrome.modernControls ? c.primaryButtonText : c.background;
        const qreal s = textScale();
        const QRectF at = boxRect();
        VeskSvg::paint(p, QRectF(at.left() + s, at.top() + s, 14 * s, 14 * s), VeskSvgAsset::check, tick);
    }
    if (!label_.isEmpty()) {
        const QFont f = labelFont();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(c.text);
        p.drawText(QPointF(boxSide() + kBoxLabelGap, (height() - fm.height()) / 2 + fm.ascent()), label_);
    }
}

void VeskCheckbox::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void VeskCheckbox::mouseReleaseEvent(QMouseEvent *event) {
    if (!pressed_) return;
    pressed_ = false;
    update();
    // A press dragged off the control is a cancel.
    if (rect().contains(event->position().toPoint())) propose();
}
