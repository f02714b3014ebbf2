#pragma once

#include "ui/widgets/containers/VeskTableCell.h"
#include "ui/widgets/containers/VeskTableHeaderCell.h"

#include <QFont>
#include <QList>
#include <functional>
#include <optional>

class VeskThemeData;

// How a VeskTable works out its column widths: each column as wide as its
// widest header or sampled cell (at least 60 unless fixed), then the free
// width shared among the columns that are not fixed. Only the first and last
// ten rows of a longer table are sampled, so a wide value elsewhere does not
// widen its column.
class VeskTableColumnSizer {
public:
    static constexpr qreal kGap = 8;
    static constexpr qreal kMinWidth = 60;
    static constexpr qreal kActionsWidth = 36;
    static constexpr qreal kSortArrow = 14;
    static constexpr qreal kMaxTextScale = 2.0;

    struct Result {
        QList<qreal> widths;
        QList<bool> fixed;
        // The least width of each column: that of its widest sampled id in
        // its model's own shortened form, which is never cut again; 0 for none.
        QList<qreal> floors;
    };

    using RowCells = std::function<QList<VeskTableCell>(int row)>;

    // The rows measured for a table of `rowCount` rows.
    static QList<int> sampledRows(int rowCount);
    // The widths before stretching: headers and sampled cells measured with
    // `measure*`, the sorted header with room for its arrow (`sortArrow` wide).
    static Result measure(const QList<VeskTableHeaderCell> &headers, std::optional<int> sortColumn, int rowCount,
                          const RowCells &cells, const std::function<qreal(const VeskTableHeaderCell &)> &measureHeader,
                          const std::function<qreal(const VeskTableCell &)> &measureCell, qreal sortArrow = kSortArrow);
    // Shares the width left over (usable − gaps − widths) among the columns
    // that are not fixed; nothing when none is left or all are fixed.
    static QList<qreal> stretch(QList<qreal> widths, const QList<bool> &fixed, qreal usable);
    // Takes the width missing (gaps + widths − usable) from the widest
    // columns that are not fixed, cutting them to one common width, so that
    // the columns fit; none below `floor` (the table then scrolls sideways).
    // When some columns are marked in `cutFirst`, only those give width and
    // the others keep theirs whole.
    // A column with a larger floor of its own in `floors` gives no width
    // below it.
    static QList<qreal> shrink(QList<qreal> widths, const QList<bool> &fixed, qreal usable, qreal floor = kMinWidth,
                               const QList<bool> &cutFirst = {}, const QList<qreal> &floors = {});

    // Measurements in a look at a text scale.
    static qreal textWidth(const QString &text, const QFont &font, qreal padding);
    static qreal measureHeader(const VeskTableHeaderCell &header, const VeskThemeData &theme, qreal textScale);
    static qreal measureCell(const VeskTableCell &cell, const VeskThemeData &theme, qreal textScale);
    // The same with the text widths (padding included) from `textWidth`, which
    // is told whether the text is a second, smaller line: a table keeps them
    // per font and measures a text once.
    using TextWidth = std::function<qreal(const QString &text, bool small)>;
    static qreal measureCell(const VeskTableCell &cell, const TextWidth &textWidth);
    static constexpr qreal kCellPadding = 24;
    static QFont cellFont(const VeskThemeData &theme, qreal size, bool medium, bool monospace, qreal textScale);
};
