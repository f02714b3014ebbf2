/*
 * Draws and drives a scroll bar by its own geometry: painting and hit testing both take the thumb
 * from thumbRect(), and a drag turns the pointer back into a value through valueAt(), its inverse.
 * A press on the thumb stores the pointer's offset within it in grab_, moves subtract that offset,
 * and the release clears it. Colours, bevel and thickness come from the theme watcher, whose
 * callback asks for a new layout and a repaint.
 */
#include "ui/widgets/core/VeskScrollBar.h"

#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kThickness = 10;
constexpr int kBevelThickness = 16;
constexpr qreal kMinThumb = 24;
} // namespace

VeskScrollBar::VeskScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent), watcher_(new VeskThemeWatcher(this, [this] {
          updateGeometry();
          update();
      })) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_Hover);
}

QSize VeskScrollBar::sizeHint() const {
    const int t = watcher_->data().chrome().bevel ? kBevelThickness : kThickness;
    return orientation() == Qt::Vertical ? QSize(t, 60) : QSize(60, t);
}

qreal VeskScrollBar::length() const { return orientation() == Qt::Vertical ? height() : width(); }

QRectF VeskScrollBar::thumbRect() const {
    const qreal len = length();
    const qreal range = qreal(maximum() - minimum());
    // The thumb takes the page's share of the whole: in a 200 px bar, a range of 300 with a page
    // step of 100 gives 50 px. Without a range it fills the bar.
    const qreal thumb = range <= 0 ? len : std::clamp(len * pageStep() / (range + pageStep()), kMinThumb, len);
    // The value is spread over the room the thumb leaves free: with those numbers, 150 above the
    // minimum starts it at 75 px.
    const qreal start = range <= 0 ? 0 : (len - thumb) * (value() - minimum()) / range;
    return orientation() == Qt::Vertical ? QRectF(0, start, width(), thumb) : QRectF(start, 0, thumb, height());
}

int VeskScrollBar::valueAt(qreal thumbStart) const {
    const QRectF t = thumbRect();
    const qreal free = length() - (orientation() == Qt::Vertical ? t.height() : t.width());
    // A thumb as long as the bar cannot travel, and going on would divide by zero.
    if (free <= 0) return minimum();
    const qreal f = std::clamp(thumbStart / free, 0.0, 1.0);
    return minimum() + int(std::lround(f * (maximum() - minimum())));
}

void VeskScrollBar::paintEvent(QPaintEvent *) {
    if (maximum() <= minimum()) return;
    const VeskThemeData &t = watcher_->data();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (t.chrome().bevel) {
        VeskBoxDecoration track{t.colors().surface, {}, t.chrome().bevel->sunken(), 0};
        track.paint(p, QRectF(rect()));
        VeskBoxDecoration thumb{t.colors().surface, {}, t.chrome().bevel->raised(), 0};
        thumb.paint(p, thumbRect());
        return;
    }
    // A slim rounded thumb, darker while the pointer is over the bar.
    QColor c = t.colors().textTertiary;
    // A held thumb stays dark even when the drag takes the pointer off the bar.
    c.setAlphaF(hovered_ || grab_ ? 0.75f : 0.45f);
    const QRectF r = thumbRect().adjusted(2, 2, -2, -2);
    const qreal radius = std::min(r.width(), r.height()) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r, radius, radius);
}

void VeskScrollBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QScrollBar::mousePressEvent(event);
    const QRectF t = thumbRect();
    const qreal pos = orientation() == Qt::Vertical ? event->position().y() : event->position().x();
    const qreal start = orientation() == Qt::Vertical ? t.top() : t.left();
    const qreal end = orientation() == Qt::Vertical ? t.bottom() : t.right();
    if (pos >= start && pos <= end) {
        // Keeping the offset stops the thumb from jumping its edge to the pointer on the first
        // move.
        grab_ = pos - start;
    } else {
        // A click on the track moves a page towards it.
        setValue(value() + (pos < start ? -pageStep() : pageStep()));
    }
    event->accept();
    update();
}

void VeskScrollBar::mouseMoveEvent(QMouseEvent *event) {
    // Tests whether an offset is stored, not its value: a thumb held at its very edge has offset 0
    // and still drags.
    if (!grab_) return;
    const qreal pos = orientation() == Qt::Vertical ? event->position().y() : event->position().x();
    setValue(valueAt(pos - *grab_));
    event->accept();
}

void VeskScrollBar::mouseReleaseEvent(QMouseEvent *event) {
    grab_.reset();
    event->accept();
    update();
}

void VeskScrollBar::enterEvent(QEnterEvent *) {
    hovered_ = true;
    update();
}

void VeskScrollBar::leaveEvent(QEvent *) {
    hovered_ = false;
    update();
}
