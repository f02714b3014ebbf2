/*
 * Turns pointer, key and assistive input into proposed values and paints the slider from the value
 * it was last given. Pointer input goes through emitAt, the other two through propose; both snap
 * the candidate and hand it to onChanged_, and neither writes value_. The owner answers by calling
 * setValue, which repaints and tells the focus ring and assistive tools. Painting, hit mapping and
 * the focus shape share thumbRadius and usableLength, so a change to either moves all three.
 */
#include "ui/widgets/inputs/VeskSlider.h"

#include "ui/theme/VeskBoxShadow.h"
#include "ui/widgets/core/VeskActionErrors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

// The value is stored as given, even outside the range; fraction, stepIndex and the key handler
// bound it when they read it. qBound needs min no greater than max.
VeskSlider::VeskSlider(qreal value, std::function<void(qreal)> onChanged, qreal min, qreal max, int divisions,
                       QWidget *parent)
    : VeskWidget(parent), value_(value), onChanged_(std::move(onChanged)), min_(min), max_(max), divisions_(divisions) {
    setObjectName(QStringLiteral("veskSlider"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(sizeHint().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setKeyActivation(VeskKeys::focusOnly);
}

// Never calls onChanged_, so the callback may call this without looping. value_ is stored first
// because focusShape derives the thumb's place from it.
void VeskSlider::setValue(qreal value) {
    if (value == value_) return;
    value_ = value;
    update();
    focusShapeChanged();
    VeskAccessible::notifyValueChanged(this);
}

qreal VeskSlider::singleStep() const { return divisions_ > 0 ? (max_ - min_) / divisions_ : (max_ - min_) / 100; }

qreal VeskSlider::pageStep() const {
    // 25 divisions give a page of 3 steps (2.5 rounded up); 4 divisions would round to 0, so qMax
    // keeps one step.
    if (divisions_ > 0) return singleStep() * qMax(1, int(std::lround(divisions_ / 10.0)));
    return (max_ - min_) / 10;
}

std::optional<VeskWidget::FocusShape> VeskSlider::focusShape() const {
    const bool terminal = theme().chrome().terminal;
    return FocusShape{thumbRect(), terminal ? 2 : thumbRadius()};
}

void VeskSlider::propose(qreal v) {
    // Snapping comes before the comparison, so an arrow pressed at the end of the range calls
    // nothing.
    v = snap(v, min_, max_, divisions_);
    if (v == value_ || !onChanged_) return;
    // The lambda owns a copy of the callback, which may therefore replace onChanged_ through
    // setOnChanged while it runs.
    VeskActionErrors::call(this, [f = onChanged_, v] { f(v); });
}

void VeskSlider::keyPressEvent(QKeyEvent *event) {
    // Keypad arrows carry KeypadModifier, so it is masked out; with another modifier held the key
    // goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        VeskWidget::keyPressEvent(event);
        return;
    }
    // Stepping starts inside the range: with 150 stored for 0 to 100, Left proposes 99, not 149
    // clamped to 100.
    const qreal current = qBound(min_, value_, max_);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: propose(current - singleStep()); break;
    case Qt::Key_Right:
    case Qt::Key_Up: propose(current + singleStep()); break;
    case Qt::Key_PageUp: propose(current + pageStep()); break;
    case Qt::Key_PageDown: propose(current - pageStep()); break;
    case Qt::Key_Home: propose(min_); break;
    case Qt::Key_End: propose(max_); break;
    default: VeskWidget::keyPressEvent(event); return;
    }
    event->accept();
}

std::optional<VeskAccessibleValue> VeskSlider::accessibleValue() const {
    if (!stepValues_.isEmpty())
        return VeskAccessibleValue{stepValues_[stepIndex()], stepValues_.first(), stepValues_.last(), 0};
    return VeskAccessibleValue{value_, min_, max_, divisions_ > 0 ? singleStep() : 0};
}

void VeskSlider::setAccessibleValue(double value) {
    if (stepValues_.isEmpty()) {
        propose(value);
        return;
    }
    // Maps a reader's number back to a slider position. With entries 80, 100, 125, min 0 and step
    // 1, 110 is nearest to 100 and proposes 1; a tie keeps the earlier entry.
    int nearest = 0;
    for (int i = 1; i < stepValues_.size(); ++i)
        if (std::abs(stepValues_[i] - value) < std::abs(stepValues_[nearest] - value)) nearest = i;
    propose(min_ + nearest * singleStep());
}

QString VeskSlider::accessibleValueText() const {
    return stepValues_.isEmpty() || !stepText_ ? QString() : stepText_(stepValues_[stepIndex()]);
}

void VeskSlider::setStepValues(QList<double> values, std::function<QString(double)> text) {
    // One value per tick, ends included: 7 divisions need 8 values. Any other count clears the
    // list, and the accessible value falls back to the slider's own numbers.
    stepValues_ = divisions_ > 0 && values.size() == divisions_ + 1 ? std::move(values) : QList<double>();
    stepText_ = std::move(text);
}

// Callers check that stepValues_ is not empty first, since the last bound would otherwise be -1.
int VeskSlider::stepIndex() const {
    const qreal step = singleStep();
    const int i = step > 0 ? int(std::lround((qBound(min_, value_, max_) - min_) / step)) : 0;
    return qBound(0, i, int(stepValues_.size()) - 1);
}

QStringList VeskSlider::accessibleActionNames() const {
    return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
}

void VeskSlider::doAccessibleAction(const QString &name) {
    const qreal current = qBound(min_, value_, max_);
    if (name == QAccessibleActionInterface::increaseAction()) propose(current + singleStep());
    if (name == QAccessibleActionInterface::decreaseAction()) propose(current - singleStep());
}

qreal VeskSlider::sizeScale() const { return qMax<qreal>(1, textScale()); }

qreal VeskSlider::thumbRadius() const { return (theme().chrome().terminal ? 6 : 10) * sizeScale(); }

qreal VeskSlider::trackHeight() const { return (theme().chrome().terminal ? 4 : 8) * sizeScale(); }

QSize VeskSlider::sizeHint() const { return QSize(200, int(std::lround(kHeight * sizeScale()))); }

void VeskSlider::themeChanged() {
    const int height = sizeHint().height();
    if (this->height() != height || minimumHeight() != height) setFixedHeight(height);
    focusShapeChanged();
    VeskWidget::themeChanged();
}

qreal VeskSlider::fraction() const {
    // An empty range would divide by zero below; the thumb rests at the left instead.
    if (max_ <= min_) return 0;
    return (qBound(min_, value_, max_) - min_) / (max_ - min_);
}

QRectF VeskSlider::thumbRect() const {
    const qreal r = thumbRadius();
    // At width 200 and radius 10 the usable length is 180, so fraction 0.5 puts the left edge at
    // 90 and the centre at 100.
    return QRectF(fraction() * usableLength(), height() / 2.0 - r, 2 * r, 2 * r);
}

qreal VeskSlider::snap(qreal v, qreal min, qreal max, int divisions) {
    if (divisions > 0) {
        const qreal step = (max - min) / divisions;
        // Steps count from min, not from zero: for 1 to 10 in 3 divisions, 6 becomes 7.
        if (step > 0) v = min + step * std::round((v - min) / step); // halves away from zero
    }
    return qBound(min, v, max);
}

qreal VeskSlider::valueAt(qreal x, qreal length, qreal min, qreal max, int divisions) {
    // A widget no wider than its thumb has no travel, and each position then means min.
    const qreal p = length > 0 ? qBound<qreal>(0, x, length) / length : 0;
    return snap(min + p * (max - min), min, max, divisions);
}

void VeskSlider::emitAt(qreal x) {
    if (!onChanged_) return;
    // Unlike propose, this does not compare with value_, so a drag within one step repeats the
    // same value to the callback.
    const qreal v = valueAt(x - thumbRadius(), usableLength(), min_, max_, divisions_);
    VeskActionErrors::call(this, [f = onChanged_, v] { f(v); });
}

void VeskSlider::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) emitAt(event->position().x());
}

void VeskSlider::mouseMoveEvent(QMouseEvent *event) {
    if (event->buttons() & Qt::LeftButton) emitAt(event->position().x());
}

void VeskSlider::paintEvent(QPaintEvent *) {
    const auto &c = theme().colors();
    const bool terminal = theme().chrome().terminal;
    const qreal r = thumbRadius();
    const qreal t = trackHeight();
    const qreal k = (terminal ? 1.5 : 2) * sizeScale();
    const qreal L = usableLength();
    const qreal f = fraction();
    const qreal cy = height() / 2.0;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal corner = terminal ? 2 : t;
    const qreal cr = theme().chrome().bevel ? 0 : qMin(corner, t / 2);
    // usableLength turns negative when the widget is narrower than the thumb.
    const QRectF track(r, cy - t / 2, qMax<qreal>(0, L), t);
    if (const auto &bevel = theme().chrome().bevel) {
        // A sunken groove: the track's fill is the page's in a bevelled look.
        VeskBoxDecoration{c.surface, {}, bevel->sunken(), 0}.paint(p, track.adjusted(-2, -2, 2, 2));
        p.setPen(Qt::NoPen);
    } else {
        p.setBrush(c.surface);
        p.drawRoundedRect(track, cr, cr);
    }
    p.setBrush(c.primary);
    p.drawRoundedRect(QRectF(r, cy - t / 2, qMax<qreal>(0, f * L), t), cr, cr);
    if (divisions_ > 0) {
        for (int i = 0; i <= divisions_; ++i) {
            const qreal g = qreal(i) / divisions_;
            // Ticks on the filled part take the background colour to stay visible against it.
            p.setBrush(g <= f ? c.background : c.primary);
            const QRectF dot(g * L + r - k, cy - k, 2 * k, 2 * k);
            if (terminal) p.drawRoundedRect(dot, 1, 1);
            else p.drawEllipse(dot);
        }
    }
    const QRectF thumb = thumbRect();
    if (terminal) {
        VeskBoxDecoration d;
        d.color = c.primary;
        d.border = VeskBorder::all(c.outlineButtonBorder, 1);
        d.radius = 2;
        d.paint(p, thumb);
        return;
    }
    VeskBoxShadow{c.shadow, QPointF(0, 1), 2, 0}.paint(p, thumb, r);
    p.setBrush(c.background);
    p.setPen(QPen(c.primary, 2));
    // The 2 px pen straddles its path, so the inset of 1 keeps the ring inside the thumb's
    // rectangle.
    p.drawEllipse(thumb.adjusted(1, 1, -1, -1));
}
