/*
 * Works out table column widths in static steps that keep no state between calls. measure() finds
 * each column's wanted width, and returns its widths, fixed flags and floors in the form the next
 * two steps take. stretch() hands out spare width and shrink() takes back missing width; each
 * returns the widths unchanged when it has nothing to do. The text, font and cell functions supply
 * widths that measure() can compare, with cell padding already included.
 */
#include "ui/widgets/containers/VeskTableColumnSizer.h"

#include <algorithm>
#include <functional>

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskThemeData.h"

#include <QTextLayout>
#include <cmath>

// With 21 rows this gives 0 to 9 and 11 to 20; above 20 the two runs can't overlap, so no row is
// measured twice.
QList<int> VeskTableColumnSizer::sampledRows(int rowCount) {
    QList<int> rows;
    if (rowCount > 20) {
        for (int i = 0; i < 10; ++i) rows.append(i);
        for (int i = rowCount - 10; i < rowCount; ++i) rows.append(i);
    } else {
        for (int i = 0; i < rowCount; ++i) rows.append(i);
    }
    return rows;
}

VeskTableColumnSizer::Result VeskTableColumnSizer::measure(
    const QList<VeskTableHeaderCell> &headers, std::optional<int> sortColumn, int rowCount, const RowCells &cells,
    const std::function<qreal(const VeskTableHeaderCell &)> &measureHeader,
    const std::function<qreal(const VeskTableCell &)> &measureCell, qreal sortArrow) {
    const int n = int(headers.size());
    Result r;
    r.widths = QList<qreal>(n, 0);
    r.fixed = QList<bool>(n, false);
    r.floors = QList<qreal>(n, 0);
    for (int i = 0; i < n; ++i) {
        qreal w = measureHeader(headers[i]);
        if (!headers[i].plain && headers[i].sortable && sortColumn && *sortColumn == i) w += sortArrow;
        r.widths[i] = qMax(r.widths[i], w);
    }
    for (int row : sampledRows(rowCount)) {
        const QList<VeskTableCell> rowCells = cells(row);
        // A row may have fewer cells than headers, which leaves the header's width; cells beyond
        // the headers are ignored.
        for (int j = 0; j < rowCells.size() && j < n; ++j) {
            // One sampled cell with a width fixes the whole column, yet a wider header or cell
            // still widens it.
            if (rowCells[j].width) r.fixed[j] = true;
            const qreal w = measureCell(rowCells[j]);
            r.widths[j] = qMax(r.widths[j], w);
            if (rowCells[j].keepsItsForm()) r.floors[j] = qMax(r.floors[j], w);
        }
    }
    // This waits until the rows are read, since only they tell which columns are fixed.
    for (int i = 0; i < n; ++i)
        if (!r.fixed[i]) r.widths[i] = qMax(r.widths[i], kMinWidth);
    return r;
}

QList<qreal> VeskTableColumnSizer::stretch(QList<qreal> widths, const QList<bool> &fixed, qreal usable) {
    const int n = int(widths.size());
    qreal sum = 0;
    for (qreal w : widths) sum += w;
    // Widths 100, 60 and 60 in 296 leave 296 - 16 - 220 = 60; with the last column fixed, the
    // others become 130 and 90.
    const qreal extra = usable - qMax(0, n - 1) * kGap - sum;
    if (extra <= 0) return widths;
    int free = 0;
    for (int i = 0; i < n; ++i)
        if (!fixed.value(i)) ++free;
    if (free == 0) return widths;
    for (int i = 0; i < n; ++i)
        if (!fixed.value(i)) widths[i] += extra / free;
    return widths;
}

QList<qreal> VeskTableColumnSizer::shrink(QList<qreal> widths, const QList<bool> &fixed, qreal usable, qreal floor,
                                          const QList<bool> &cutFirst, const QList<qreal> &floors) {
    const int n = int(widths.size());
    const bool marked = std::any_of(cutFirst.begin(), cutFirst.end(), [](bool b) { return b; });
    // value() gives false past a list's end, so an empty `fixed` or `cutFirst` marks no column.
    auto gives = [&](int i) { return !fixed.value(i) && (!marked || cutFirst.value(i)); };
    // Each giving column ends between its least width (a column already
    // under the floor keeps its width) and its own: at a common cap, the
    // widest columns giving first, so a short status keeps its word while a
    // long hash is cut.
    qreal room = usable - qMax(0, n - 1) * kGap;
    QList<int> free;
    QList<qreal> least;
    for (int i = 0; i < n; ++i) {
        if (gives(i)) {
            free.append(i);
            // Capping at the column's own width keeps the lower bound from passing the upper one
            // that qBound gets in `at`.
            least.append(qMin(widths[i], qMax(floor, floors.value(i))));
        } else {
            room -= widths[i];
        }
    }
    const auto at = [&](int k, qreal cap) { return qBound(least[k], cap, widths[free[k]]); };
    const auto total = [&](qreal cap) {
        qreal sum = 0;
        for (int k = 0; k < free.size(); ++k) sum += at(k, cap);
        return sum;
    };
    QList<qreal> caps;
    for (int k = 0; k < free.size(); ++k) caps << least[k] << widths[free[k]];
    std::sort(caps.begin(), caps.end());
    // The empty check must come first, as caps.last() needs an entry. At the largest cap every
    // giving column has its full width.
    if (free.isEmpty() || total(caps.last()) <= room) return widths;
    // The sum grows in straight pieces between these points: the cap is
    // found exactly in the piece where it reaches the room.
    qreal cap = caps.first();
    // If even the least widths fill the room, the cap stays at the smallest point and every giving
    // column ends at its least.
    if (total(cap) < room) {
        for (int j = 0; j + 1 < caps.size(); ++j) {
            const qreal from = caps[j], to = caps[j + 1];
            const qreal atTo = total(to);
            if (atTo < room) continue;
            const qreal atFrom = total(from);
            // Widths 300, 200 and 70 with room 360 and floor 60: the sum is 210 at cap 70 and 470
            // at 200, so the cap is 70 + 150 * 130 / 260 = 145, giving 145, 145 and 70.
            cap = to > from ? from + (room - atFrom) * (to - from) / (atTo - atFrom) : from;
            break;
        }
    }
    for (int k = 0; k < free.size(); ++k) widths[free[k]] = at(k, cap);
    return widths;
}

qreal VeskTableColumnSizer::textWidth(const QString &text, const QFont &font, qreal padding) {
    // Empty text counts as a minimum column, without padding added.
    if (text.isEmpty()) return kMinWidth;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal w = 0;
    if (line.isValid()) {
        // The line is far wider than any cell text, so the natural width is that of the uncut
        // text.
        line.setLineWidth(1e7);
        w = line.naturalTextWidth();
    }
    layout.endLayout();
    return w + padding + 1;
}

QFont VeskTableColumnSizer::cellFont(const VeskThemeData &theme, qreal size, bool medium, bool monospace,
                                     qreal textScale) {
    QFont f = VeskFonts::font(theme.fontFamily(monospace), medium);
    // Size 13 at scale 1.25 gives 16 pixels, and at 2.5 the capped scale gives 26; Qt needs a
    // pixel size above zero.
    f.setPixelSize(qMax(1, int(std::lround(size * qMin(textScale, kMaxTextScale)))));
    return f;
}

qreal VeskTableColumnSizer::measureHeader(const VeskTableHeaderCell &header, const VeskThemeData &theme,
                                          qreal textScale) {
    if (header.plain) return kMinWidth;
    return textWidth(header.name, cellFont(theme, 13, true, false, textScale), 24);
}

qreal VeskTableColumnSizer::measureCell(const VeskTableCell &cell, const VeskThemeData &theme, qreal textScale) {
    return measureCell(cell, [&](const QString &text, bool small) {
        return textWidth(text, cellFont(theme, small ? 12 : 13, false, cell.monospace, textScale), kCellPadding);
    });
}

qreal VeskTableColumnSizer::measureCell(const VeskTableCell &cell, const TextWidth &textWidth) {
    // A requested width wins outright: the text isn't measured and no padding is added.
    if (cell.width) return *cell.width;
    qreal w = textWidth(cell.value, false);
    // A painted cell doesn't draw its second line, so that line must not widen the column.
    if (cell.secondaryValue && !cell.paint) w = qMax(w, textWidth(*cell.secondaryValue, true));
    return w;
}
