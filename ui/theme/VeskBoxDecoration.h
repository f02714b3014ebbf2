#pragma once

#include <QColor>
#include <QGradientStops>
#include <QRectF>

class QPainter;

// One side of a box border.
struct VeskBorderSide {
    QColor color;
    qreal width = 0;
    bool operator==(const VeskBorderSide &) const = default;
};

// The four sides of a box border, drawn inside the box.
struct VeskBorder {
    VeskBorderSide top, right, bottom, left;

    static VeskBorder all(const QColor &color, qreal width);
    static VeskBorder bottomOnly(const QColor &color, qreal width);
    bool isUniform() const { return top == right && top == bottom && top == left; }
    bool isNone() const { return top.width <= 0 && right.width <= 0 && bottom.width <= 0 && left.width <= 0; }
    bool operator==(const VeskBorder &) const = default;
};

// Fill, border and corner radius of a box: what panels, title bars and the
// kit's boxes are painted with.
struct VeskBoxDecoration {
    QColor color;                      // fill; ignored when a gradient is set
    QGradientStops horizontalGradient; // left-to-right fill, when not empty
    VeskBorder border;
    qreal radius = 0; // circular, all four corners

    void paint(QPainter &painter, const QRectF &rect) const;
};
