#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <functional>

// A horizontal slider, 20 px high and as wide as it is laid out; at a text
// size over 100 % its height, thumb, track and ticks grow with the text, as
// the kit's icons do, so the thumb stays a fair target. Controlled:
// a press and every drag step propose the value under the pointer, snapped to
// `divisions` steps when there are any. From the keyboard the arrows move it
// one step, Page Up and Page Down a tenth of its range (at least a step), Home
// and End to its ends. A screen reader hears a slider with its value.
class VeskSlider : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    VeskSlider(qreal value, std::function<void(qreal)> onChanged, qreal min, qreal max, int divisions = 0,
               QWidget *parent = nullptr);

    qreal value() const { return value_; }
    void setValue(qreal value);
    void setOnChanged(std::function<void(qreal)> onChanged) { onChanged_ = std::move(onChanged); }

    static constexpr int kHeight = 20;

    // Thumb radius and track height of the current look at the current text size.
    qreal thumbRadius() const;
    qreal trackHeight() const;
    // The length the thumb's centre travels.
    qreal usableLength() const { return width() - 2 * thumbRadius(); }
    QRectF thumbRect() const;

    // The value for a pointer at `x` along a track of length `length`
    // (x already measured from the track's start).
    static qreal valueAt(qreal x, qreal length, qreal min, qreal max, int divisions);
    static qreal snap(qreal v, qreal min, qreal max, int divisions);

    QSize sizeHint() const override;

    // One arrow key's and one page key's move.
    qreal singleStep() const;
    qreal pageStep() const;

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::Slider; }
    std::optional<VeskAccessibleValue> accessibleValue() const override;
    void setAccessibleValue(double value) override;
    QString accessibleValueText() const override;
    // What each division stands for, as a screen reader reads it (a text
    // size of 80 to 200 %, not the positions 0 to 7), with its text.
    void setStepValues(QList<double> values, std::function<QString(double)> text);
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void themeChanged() override;

private:
    // The look's measures are those at 100 %; they grow, never shrink, with the text.
    qreal sizeScale() const;
    void emitAt(qreal x);
    // Proposes `v` (snapped and clamped) unless it is the value shown.
    void propose(qreal v);
    qreal fraction() const;

    qreal value_;
    std::function<void(qreal)> onChanged_;
    qreal min_;
    qreal max_;
    int divisions_;
    QList<double> stepValues_;
    std::function<QString(double)> stepText_;
    int stepIndex() const;
};
