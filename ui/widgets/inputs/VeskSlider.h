#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// A horizontal slider, 20 px high and as wide as it is laid out. Controlled:
// a press and every drag step propose the value under the pointer, snapped to
// `divisions` steps when there are any.
class VeskSlider : public VeskWidget {
    Q_OBJECT
public:
    VeskSlider(qreal value, std::function<void(qreal)> onChanged, qreal min, qreal max, int divisions = 0,
               QWidget *parent = nullptr);

    qreal value() const { return value_; }
    void setValue(qreal value);
    void setOnChanged(std::function<void(qreal)> onChanged) { onChanged_ = std::move(onChanged); }

    // Thumb radius, track height and tick radius of the current look.
    qreal thumbRadius() const;
    qreal trackHeight() const;
    // The length the thumb's centre travels.
    qreal usableLength() const { return width() - 2 * thumbRadius(); }
    QRectF thumbRect() const;

    // The value for a pointer at `x` along a track of length `length`
    // (x already measured from the track's start).
    static qreal valueAt(qreal x, qreal length, qreal min, qreal max, int divisions);
    static qreal snap(qreal v, qreal min, qreal max, int divisions);

    QSize sizeHint() const override { return QSize(200, 20); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void emitAt(qreal x);
    qreal fraction() const;

    qreal value_;
    std::function<void(qreal)> onChanged_;
    qreal min_;
    qreal max_;
    int divisions_;
};
