/*
 * Draws progress as a filled track with an optional text inside it and an optional percentage to
 * its right. fraction(), innerText() and outerText() derive the numbers and texts from the current
 * value and the goal; a goal of zero or less counts as unknown. trackRect() is the shared
 * geometry: it gives up room for the outer label, and the fill, the inner text and the label's
 * position are measured from it. paintEvent() works in layers, from track and fill through the
 * bevelled edge to the texts, and the colour methods match each text to what lies beneath it.
 */
#include "ui/widgets/loaders/ProgressBar.h"

#include "ui/theme/VeskContrast.h"
#include "ui/widgets/core/VeskText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kGap = 8;
constexpr int kOuterMinWidth = 50;

bool goalUnknown(double goal) { return goal <= 0; }

// The locale's decimal pattern: grouped digits, at most three decimals.
QString decimal(double value, const QLocale &locale) {
    // Fixed at three decimals first, then trimmed: 1234.5 goes from 1,234.500 to 1,234.5 in an
    // English locale, and 2 from 2.000 to 2.
    QString s = locale.toString(value, 'f', 3);
    const QChar point = locale.decimalPoint().at(0);
    // Without this test the zeros of a whole number could go too, and 100 would become 1.
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(point)) s.chop(1);
    }
    return s;
}

QString percent(double p) { return QString::number(p, 'f', 2) + QLatin1Char('%'); }

// Runs clockwise from the top left; Qt's angles grow counter-clockwise, hence the sweeps of -90. A
// radius of 999 simply means as round as possible: on a 242 x 16 track it becomes min(999, 8, 121)
// = 8.
QPainterPath roundedPath(const QRectF &r, qreal left, qreal right) {
    // Separate radii for the left and the right corners, each at most half the height.
    left = std::min({left, r.height() / 2, r.width() / 2});
    right = std::min({right, r.height() / 2, r.width() / 2});
    QPainterPath path;
    path.moveTo(r.left() + left, r.top());
    path.lineTo(r.right() - right, r.top());
    if (right > 0) path.arcTo(QRectF(r.right() - 2 * right, r.top(), 2 * right, 2 * right), 90, -90);
    else path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - right);
    if (right > 0) path.arcTo(QRectF(r.right() - 2 * right, r.bottom() - 2 * right, 2 * right, 2 * right), 0, -90);
    else path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left() + left, r.bottom());
    if (left > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * left, 2 * left, 2 * left), 270, -90);
    else path.lineTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + left);
    if (left > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * left, 2 * left), 180, -90);
    else path.lineTo(r.left(), r.top());
    path.closeSubpath();
    return path;
}
} // namespace

ProgressBar::ProgressBar(double current, double goal, const Options &options, QWidget *parent)
    : VeskWidget(parent), current_(current), goal_(goal), options_(options) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setProgress(double current, double goal) {
    if (current == current_ && goal == goal_) return;
    current_ = current;
    goal_ = goal;
    // A repaint is enough for the layout inside: trackRect() measures the outer label anew, and a
    // wider label takes its room from the track.
    update();
}

// Not limited to 0..1: 120 of 100 gives 1.2, and a negative current a negative result, so
// paintEvent() clamps it.
double ProgressBar::fraction(double current, double goal) { return goalUnknown(goal) ? 0.0 : current / goal; }

QString ProgressBar::innerText(double current, double goal, bool percentInside, bool hideInnerText,
                               const QLocale &locale) {
    if (percentInside) {
        if (goalUnknown(goal)) return QStringLiteral("unknown");
        double p = std::min(fraction(current, goal) * 100, 100.0);
        // 99,999 of 100,000 is 99.999 %, which two decimals would round to 100.00%; the cap keeps
        // it at 99.99% until the goal is reached.
        if (current < goal) p = std::min(p, 99.99);
        return percent(p);
    }
    if (hideInnerText) return QString();
    const QString goalText = goalUnknown(goal) ? QStringLiteral("?") : decimal(goal, locale);
    return decimal(current, locale) + QStringLiteral(" / ") + goalText;
}

QString ProgressBar::outerText(double current, double goal) {
    if (goalUnknown(goal)) return QStringLiteral("unknown");
    return percent(std::min(fraction(current, goal) * 100, 100.0));
}

int ProgressBar::barHeight() const {
    const int nominal = options_.compact ? 10 : 16;
    const qreal scale = textScale();
    // The bar grows only for a text inside it; at 100 % and below, or without inner text, the
    // nominal height stays.
    if (scale <= 1 || (options_.hideInnerText && !options_.percentInside)) return nominal;
    const QFontMetricsF fm(VeskText::style(VeskText::Kind::primary10).font(theme(), scale));
    return std::max(nominal, int(std::ceil(fm.ascent() + fm.descent())));
}

int ProgressBar::outerLabelWidth() const {
    const QFontMetricsF fm(VeskText::style(VeskText::Kind::primary12).font(theme(), textScale()));
    return std::max(kOuterMinWidth, int(std::ceil(fm.horizontalAdvance(outerText(current_, goal_)))));
}

QRectF ProgressBar::trackRect() const {
    // At 300 px wide with a 50 px label, 300 - 8 - 50 leaves a 242 px track. Where the label needs
    // more than there is, the track's width stops at 0.
    const qreal w = showsOuterLabel() ? width() - kGap - outerLabelWidth() : width();
    return QRectF(0, (height() - barHeight()) / 2.0, std::max<qreal>(0, w), barHeight());
}

QColor ProgressBar::trackColor() const {
    const VeskThemeData &t = theme();
    if (t.chrome().terminal) return t.colors().surface;
    if (t.chrome().modernControls) return t.colors().border;
    return veskWithOpacity(t.colors().surface, 0.5);
}

QColor ProgressBar::fillColor() const {
    if (options_.color) return *options_.color;
    const VeskThemeData &t = theme();
    const VeskChrome &ch = t.chrome();
    return (ch.bevel || ch.terminal || ch.modernControls) ? t.colors().primary : t.colors().text;
}

// Follows the cases of fillColor(), the caller's colour first; a new fill there needs its text
// colour here.
QColor ProgressBar::textOnFillColor() const {
    const VeskThemeData &t = theme();
    const VeskColor &c = t.colors();
    if (options_.color) {
        // A caller's colour: whichever of the look's two text colours reads on it.
        return VeskContrast::ratio(c.text, *options_.color) >= VeskContrast::ratio(c.background, *options_.color)
                   ? c.text
                   : c.background;
    }
    const VeskChrome &ch = t.chrome();
    if (ch.bevel) return QColor(Qt::white);                           // as the captions on the navy title bar
    if (ch.terminal || ch.modernControls) return c.primaryButtonText; // as on the accent buttons
    return c.background; // a fill in `text`, read as the tooltip's inverted colours
}

QColor ProgressBar::textOnTrackColor() const {
    const VeskColor &c = theme().colors();
    // A translucent track takes the colour of what it lies on: the page, a
    // card or a dialog. The fills of one palette all lie on one side of the
    // text, so each further shade only moves it further from all of them.
    QColor text = c.textHint;
    for (const QColor &under : {c.background, c.surface, c.surfaceSecondary})
        text = VeskContrast::nearestShade(text, VeskContrast::over(trackColor(), under), VeskContrast::kText);
    return text;
}

// Measured against the whole track, not the fill, as paintEvent() centres the text on the track.
QString ProgressBar::shownInnerText() const {
    const QString inner = innerText(current_, goal_, options_.percentInside, options_.hideInnerText);
    const QFontMetricsF fm(VeskText::style(VeskText::Kind::primary10).font(theme(), textScale()));
    // Cut only when the track itself is narrower than the text.
    return fm.elidedText(inner, Qt::ElideRight, trackRect().width());
}

QSize ProgressBar::sizeHint() const {
    const QFontMetricsF fm(VeskText::style(VeskText::Kind::primary12).font(theme(), textScale()));
    const int h = showsOuterLabel() ? std::max(barHeight(), int(std::ceil(fm.lineSpacing()))) : barHeight();
    return QSize(200 + (showsOuterLabel() ? kGap + outerLabelWidth() : 0), h);
}

QSize ProgressBar::minimumSizeHint() const {
    return QSize(40 + (showsOuterLabel() ? kGap + outerLabelWidth() : 0), sizeHint().height());
}

void ProgressBar::paintEvent(QPaintEvent *) {
    const VeskThemeData &t = theme();
    const VeskChrome &ch = t.chrome();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();

    QPainterPath trackShape;
    if (ch.bevel) trackShape.addRect(track);
    else if (ch.terminal) trackShape.addRoundedRect(track, ch.borderRadiusSmall, ch.borderRadiusSmall);
    else trackShape = roundedPath(track, 999, 999);
    p.fillPath(trackShape, trackColor());

    double f = fraction(current_, goal_);
    // An infinite or undefined current value would otherwise reach the geometry below; it is drawn
    // as no progress, as is a negative one.
    if (!std::isfinite(f) || f < 0) f = 0;
    if (f > 0) {
        const QRectF fillRect(track.left(), track.top(), track.width() * std::min(f, 1.0), track.height());
        // In the rounded look the fill's right end stays straight up to 0.99 and takes the round
        // end only beyond it.
        QPainterPath fillShape;
        if (ch.bevel) fillShape.addRect(fillRect);
        else if (ch.terminal) fillShape.addRoundedRect(fillRect, ch.borderRadiusSmall, ch.borderRadiusSmall);
        else fillShape = roundedPath(fillRect, 999, f > 0.99 ? 999 : 0);
        p.save();
        // A fill 4 px wide has a left radius of only 2 and would stick out of the track's corners
        // of 8; the clip cuts it to the track. restore() lifts the clip before the texts are
        // drawn.
        p.setClipPath(trackShape);
        p.fillPath(fillShape, fillColor());
        p.restore();
    }
    if (ch.bevel) {
        // Drawn after the fill so that the edge lies over both; the transparent colour leaves them
        // visible.
        VeskBoxDecoration edge;
        edge.color = Qt::transparent;
        edge.border = ch.bevel->sunken();
        edge.paint(p, track);
    }

    const QString inner = shownInnerText();
    if (!inner.isEmpty()) {
        p.setFont(VeskText::style(VeskText::Kind::primary10).font(t, textScale()));
        // Over the fill the text takes the colour that reads on the fill, over the
        // empty track the hint colour that reads on the track; a text across
        // the edge is drawn in both.
        const qreal edge = track.left() + track.width() * std::clamp(f, 0.0, 1.0);
        const QRectF filled(track.left(), track.top(), edge - track.left(), track.height());
        const QRectF empty(edge, track.top(), track.right() - edge, track.height());
        for (const auto &[part, colour] :
             {std::pair{filled, textOnFillColor()}, std::pair{empty, textOnTrackColor()}}) {
            if (part.width() <= 0) continue;
            p.save();
            p.setClipRect(part);
            p.setPen(colour);
            // Both passes draw the whole text in the same place and let the clip pick the part, so
            // the letters meet exactly at the edge.
            p.drawText(track, Qt::AlignCenter, inner);
            p.restore();
        }
    }
    if (showsOuterLabel()) {
        const VeskTextStyle s = VeskText::style(VeskText::Kind::primary12);
        p.setFont(s.font(t, textScale()));
        p.setPen(t.colors().text);
        // Spans the widget's full height, since the label's line can be taller than the bar.
        const QRectF label(track.right() + kGap, 0, width() - track.right() - kGap, height());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, outerText(current_, goal_));
    }
}
