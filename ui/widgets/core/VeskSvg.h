#pragma once

#include "ui/theme/VeskSvgAsset.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <optional>

class QPainter;
class QRectF;
class QWidget;
class VeskSvgView;
struct VeskColor;

struct VeskSvgOptions {
    std::optional<QColor> color; // tint; none keeps the picture's own colours
    std::optional<qreal> width;  // none keeps the picture's own size (icon(): 14)
    std::optional<qreal> height;
};

// The kit's named pictures, drawn from the bundled SVG files.
class VeskSvg {
public:
    // The picture as it is, or tinted: every drawn pixel takes `color` and keeps
    // the picture's own coverage.
    static VeskSvgView *fromAsset(VeskSvgAsset asset, const VeskSvgOptions &o = {}, QWidget *parent = nullptr);
    // An icon tinted by the current look: `color` when given, else green for
    // iconSuccess, orange for iconPending, the `info` role for iconInfo and the
    // `icon` role for every other picture; 14 × 14 unless sized.
    static VeskSvgView *icon(VeskSvgAsset asset, const VeskSvgOptions &o = {}, QWidget *parent = nullptr);

    static QColor iconColor(VeskSvgAsset asset, const VeskColor &colors);
    // The picture's own size (its view box).
    static QSizeF naturalSize(VeskSvgAsset asset);
    // Renders at `size` logical pixels and `dpr`, tinted when a colour is given.
    // Results are cached.
    static QImage render(VeskSvgAsset asset, const QSizeF &size, std::optional<QColor> tint, qreal dpr = 1.0);
    static void paint(QPainter &painter, const QRectF &rect, VeskSvgAsset asset, std::optional<QColor> tint);
};
