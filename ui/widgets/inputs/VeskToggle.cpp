/*
 * Paints a label at the left and a pill at the right edge, and turns a click into a proposal
 * through the base class. showValue() runs the animation, whose ticks repaint the widget, and
 * knobRect() reads the animation's value to place the knob. labelCut() decides whether a label too
 * long for one line is shortened or wrapped; heightForWidth(), paintEvent() and offerWholeLabel()
 * ask it, so height, drawing and tooltip agree. The pill and knob scale with textScale(), while
 * the gap beside the label stays 8 px.
 */
#include "ui/widgets/inputs/VeskToggle.h"

#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskAnimation.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// At 100 %; the pill and its knob grow with the text size, as the label does.
constexpr qreal kPillW = 30;
constexpr qreal kPillH = 20;
constexpr qreal kKnob = 15;
constexpr qreal kPillLabelGap = 8;
} // namespace

QSizeF VeskToggle::pillSize() const { return QSizeF(kPillW, kPillH) * textScale(); }

VeskToggle::VeskToggle(bool value, std::function<void(bool)> onChanged, const QString &label, QWidget *parent)
    : VeskOnOff(value, std::move(onChanged), parent), label_(label), animation_(new VeskAnimation(200, this)) {
    setObjectName(QStringLiteral("veskToggle"));
    if (label_.isEmpty()) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        // Maximum makes the size hint the widest the toggle gets: extra room in a row does not
        // pull the pill away from its label.
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // A word wider than the row (an option's key at a large text size) is
    // cut, its whole label in the tooltip.
    VeskElision::markOnPurpose(this);
    animation_->setValue(value ? 1 : 0);
    connect(animation_, &VeskAnimation::ticked, this, qOverload<>(&QWidget::update));
}

std::optional<VeskWidget::FocusShape> VeskToggle::focusShape() const {
    if (label_.isEmpty()) return FocusShape{pillRect(), pillSize().height() / 2};
    return FocusShape{QRectF(rect()), theme().chrome().borderRadius};
}

void VeskToggle::showValue() {
    if (value()) animation_->forward();
    else animation_->reverse();
}

QFont VeskToggle::labelFont() const { return VeskText::style(VeskText::Kind::primary13).font(theme(), textScale()); }

QSize VeskToggle::sizeHint() const {
    const QSize pill = pillSize().toSize();
    if (label_.isEmpty()) return pill;
    const QFontMetricsF fm(labelFont());
    return QSize(int(std::ceil(fm.horizontalAdvance(label_) + kPillLabelGap + pillSize().width())),
                 qMax(pill.height(), int(std::ceil(fm.height()))));
}

// The box the label fills when wrapped beside the pill. The height of 1 << 20 is in effect no
// limit; a width of 1 leaves a room of 1, so each piece that can break away gets its own line and
// the result is as wide as the widest piece.
QRect VeskToggle::labelRect(int width) const {
    const QFontMetrics fm(labelFont());
    const int room = std::max(1, width - int(kPillLabelGap + pillSize().width()));
    return fm.boundingRect(QRect(0, 0, room, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, label_);
}

bool VeskToggle::labelCut(int width) const {
    if (label_.isEmpty()) return false;
    // The label's widest piece that cannot wrap.
    const int piece = std::min(labelRect(1).width(), sizeHint().width() - int(kPillLabelGap + pillSize().width()));
    // With a widest piece of 60 and 38 for gap and pill, a width of 90 leaves 52 and the label is
    // cut; 98 leaves 60 and it wraps whole.
    return piece > width - int(std::ceil(kPillLabelGap + pillSize().width()));
}

QSize VeskToggle::minimumSizeHint() const {
    if (label_.isEmpty()) return sizeHint();
    const int piece = std::min(labelRect(1).width(), sizeHint().width() - int(kPillLabelGap + pillSize().width()));
    // At least the label's first characters before the ellipsis.
    const QFontMetrics fm(labelFont());
    // A word of two letters needs less room than itself with an ellipsis, so the smaller of the
    // two widths counts.
    const int least = fm.horizontalAdvance(label_.left(kLeastChars) + QChar(0x2026));
    const int width = std::min(piece, least) + int(std::ceil(kPillLabelGap + pillSize().width()));
    return QSize(width, heightForWidth(width));
}

int VeskToggle::heightForWidth(int width) const {
    const int pill = pillSize().toSize().height();
    if (label_.isEmpty()) return pill;
    // A cut label is drawn on one line, so one line's height is enough.
    if (labelCut(width)) return std::max(pill, QFontMetrics(labelFont()).height());
    return std::max(pill, labelRect(width).height());
}

// Sets the tooltip only when there is none and clears it only when it is the label, so a different
// tooltip set from outside stays.
void VeskToggle::offerWholeLabel() {
    const bool cut = labelCut(width());
    if (cut && toolTip().isEmpty()) setToolTip(label_);
    else if (!cut && toolTip() == label_) setToolTip(QString());
}

void VeskToggle::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    offerWholeLabel();
}

// The text grows or shrinks in a row that may keep its width.
void VeskToggle::themeChanged() {
    VeskWidget::themeChanged();
    offerWholeLabel();
}

QRectF VeskToggle::pillRect() const {
    const QSizeF pill = pillSize();
    return QRectF(width() - pill.width(), (height() - pill.height()) / 2, pill.width(), pill.height());
}

QRectF VeskToggle::knobRect() const {
    const QRectF pill = pillRect();
    const qreal s = textScale();
    // The knob's travel, with 1 px kept free at either end: 30 - 2 - 15 = 13 at 100 %, so its left
    // edge goes from 1 to 14 and its right edge ends at 29.
    const qreal inner = pill.width() - 2 * s - kKnob * s;
    const qreal t = animation_->value();
    return QRectF(pill.left() + s + inner * t, pill.top() + 2 * s, kKnob * s, pill.height() - 4 * s);
}

void VeskToggle::paintEvent(QPaintEvent *) {
    const auto &c = theme().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!label_.isEmpty()) {
        const QFont f = labelFont();
        const QFontMetricsF fm(f);
        p.setFont(f);
        p.setPen(c.text);
        const qreal room = width() - kPillLabelGap - pillSize().width();
        if (fm.horizontalAdvance(label_) <= room)
            p.drawText(QPointF(0, (height() - fm.height()) / 2 + fm.ascent()), label_);
        else if (labelCut(width()))
            p.drawText(QPointF(0, (height() - fm.height()) / 2 + fm.ascent()),
                       QFontMetrics(f).elidedText(label_, Qt::ElideRight, int(room)));
        else
            p.drawText(QRectF(0, 0, width() - kPillLabelGap - pillSize().width(), height()),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, label_);
    }
    const QRectF pill = pillRect();
    p.setPen(Qt::NoPen);
    // On, the white knob and the pill both read at 3:1: the accent is shaded
    // where it is too light for either (the orange under a white knob).
    const QColor on = VeskContrast::nearestShadeOnAll(
        c.primary, {QColor(Qt::white), c.background, c.surface, c.surfaceSecondary, c.popover}, VeskContrast::kNonText);
    // The colours follow value() and change at once, while the knob is still sliding.
    p.setBrush(value() ? on : c.textSecondary);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const QRectF knob = knobRect();
    p.setBrush(value() ? QColor(Qt::white) : c.background);
    // At 100 % the knob's box is 15 x 16; the smaller side keeps it a circle.
    const qreal side = qMin(knob.width(), knob.height());
    p.drawEllipse(QRectF(knob.center().x() - side / 2, knob.center().y() - side / 2, side, side));
}

void VeskToggle::mouseReleaseEvent(QMouseEvent *event) {
    // A release outside the toggle does nothing, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) propose();
}
