/*
 * Sizes and paints the tooltip's bubble. boxSize() measures the text with its padding, sizeHint()
 * adds the arrow's height and a margin all round, and paintEvent() lays the same box out inside
 * the widget, so a change to one of these sums must be made in the others too. The setters store a
 * value and ask for a repaint; setMessage() also resizes the widget but does not move it, which
 * leaves placing it again to the caller.
 */
#include "ui/widgets/feedback/VeskTooltipBubble.h"

#include "ui/theme/VeskBoxShadow.h"
#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

VeskTooltipBubble::VeskTooltipBubble(const QString &message, const QMarginsF &padding, bool showArrow, QWidget *parent)
    : VeskWidget(parent), message_(message), padding_(padding), showArrow_(showArrow) {
    setObjectName(QStringLiteral("veskTooltipBubble"));
    // Without this a bubble lying over its control would take the pointer, and the control would
    // get a Leave that hides the tooltip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void VeskTooltipBubble::setMessage(const QString &message) {
    message_ = message;
    resize(sizeHint());
    update();
}

void VeskTooltipBubble::setAbove(bool above) {
    above_ = above;
    update();
}

void VeskTooltipBubble::setProgress(qreal t) {
    progress_ = t;
    update();
}

QColor VeskTooltipBubble::backgroundColor() const {
    const auto &chrome = theme().chrome();
    return chrome.tooltipBackground ? *chrome.tooltipBackground : theme().colors().text;
}

QColor VeskTooltipBubble::textColor() const {
    const VeskColor &c = theme().colors();
    const auto &fill = theme().chrome().tooltipBackground;
    // With no colour of its own the bubble is filled with `text`, so `background` is the one that
    // stands out on it.
    if (!fill) return c.background;
    // A look's own bubble colour is shared by its light and dark palettes: the
    // text takes the palette's text colour unless that is as dark as the bubble,
    // then the inverted one, as on a bubble in `text`.
    return VeskContrast::ratio(c.text, *fill) >= VeskContrast::ratio(c.background, *fill) ? c.text : c.background;
}

QFont VeskTooltipBubble::font() const {
    VeskTextOptions o;
    o.monospace = theme().chrome().terminal;
    return VeskText::style(VeskText::Kind::primary12, o).font(theme(), textScale());
}

// The widest line sets the width, rounded up so that no glyph is cut: lines of 80.3 and 52 with 12
// px padding on each side give 81 + 24 = 105. An empty message still splits into one line, so the
// box keeps a line's height.
QSizeF VeskTooltipBubble::boxSize() const {
    const QFontMetricsF fm(font());
    qreal w = 0;
    const QStringList lines = message_.split(QLatin1Char('\n'));
    for (const QString &l : lines) w = qMax(w, fm.horizontalAdvance(l));
    return QSizeF(std::ceil(w) + padding_.left() + padding_.right(),
                  std::ceil(fm.lineSpacing() * lines.size()) + padding_.top() + padding_.bottom());
}

// A box of 105 by 28 with an arrow gives 105 + 16 = 121 by 28 + 5 + 16 = 49.
QSize VeskTooltipBubble::sizeHint() const {
    const QSizeF box = boxSize();
    const qreal arrow = showArrow_ ? kArrowHeight : 0;
    return QSize(int(std::ceil(box.width())) + 2 * kMargin, int(std::ceil(box.height() + arrow)) + 2 * kMargin);
}

void VeskTooltipBubble::setArrowCentre(std::optional<qreal> x) {
    if (x == arrowCentre_) return;
    arrowCentre_ = x;
    update();
}

qreal VeskTooltipBubble::arrowCentre() const {
    const QSizeF box = boxSize();
    const qreal centre = kMargin + box.width() / 2;
    if (!arrowCentre_) return centre;
    // The arrow stays on the box, clear of its rounded corners.
    const qreal edge = kMargin + 6 + kArrowWidth / 2;
    // For a box 105 wide the arrow's centre stays within 19 and 102. The qMax keeps the upper
    // bound from falling below the lower one on a very narrow box, as qBound needs them in order.
    return qBound(edge, *arrowCentre_, qMax(edge, kMargin + box.width() - 6 - kArrowWidth / 2));
}

void VeskTooltipBubble::paintEvent(QPaintEvent *) {
    const auto &chrome = theme().chrome();
    const auto &colors = theme().colors();
    const QSizeF box = boxSize();
    const qreal arrowH = showArrow_ ? kArrowHeight : 0;
    const qreal t = progress_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(t);
    // Grows from the edge next to the control, and slides towards it.
    const qreal scale = 0.95 + 0.05 * t;
    // Above the control, the bubble is drawn 8 px lower at t = 0, 4 px lower at 0.5 and in its
    // place at 1; below it, the offset is upwards.
    const qreal shift = (1 - t) * 8 * (above_ ? 1 : -1);
    const QPointF origin(arrowCentre(), above_ ? height() - kMargin : kMargin);
    p.translate(0, shift);
    // Moving to the origin and back keeps the arrow's side fixed while the rest scales.
    p.translate(origin);
    p.scale(scale, scale);
    p.translate(-origin);

    // Below the control the arrow points up, so the box starts under the room kept for it.
    const qreal top = above_ ? kMargin : kMargin + arrowH;
    const QRectF rect(kMargin, top, box.width(), box.height());
    const qreal radius = chrome.bevel ? 0 : chrome.terminal ? chrome.borderRadiusSmall : 6;
    // Painted before the box, which then covers the shadow's middle.
    if (!chrome.terminal) VeskBoxShadow{colors.shadow, QPointF(0, 2), 6, 0}.paint(p, rect, radius);
    VeskBoxDecoration deco;
    deco.color = backgroundColor();
    deco.radius = radius;
    if (chrome.bevel) deco.border = VeskBorder::all(colors.text, 1);
    else if (chrome.tooltipBackground) deco.border = VeskBorder::all(colors.border, 1);
    deco.paint(p, rect);
    if (showArrow_) {
        const qreal cx = arrowCentre();
        QPainterPath path;
        if (above_) {
            path.moveTo(cx - kArrowWidth / 2, rect.bottom());
            path.lineTo(cx + kArrowWidth / 2, rect.bottom());
            // The tip ends on the margin: a box 28 high spans 8 to 36, the tip is at 41, and the
            // widget's height of 49 less 8 is 41 too.
            path.lineTo(cx, rect.bottom() + kArrowHeight);
        } else {
            path.moveTo(cx - kArrowWidth / 2, rect.top());
            path.lineTo(cx + kArrowWidth / 2, rect.top());
            path.lineTo(cx, rect.top() - kArrowHeight);
        }
        path.closeSubpath();
        p.fillPath(path, backgroundColor());
    }
    const QFont f = font();
    p.setFont(f);
    p.setPen(textColor());
    const QFontMetricsF fm(f);
    const QStringList lines = message_.split(QLatin1Char('\n'));
    // drawText() with a point takes the baseline, hence the ascent added to the top of each line.
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(
            QPointF(rect.left() + padding_.left(), rect.top() + padding_.top() + fm.ascent() + i * fm.lineSpacing()),
            lines[i]);
}
