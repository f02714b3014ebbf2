#include "ui/widgets/containers/VeskTableColumnSizer.h"

#include <algorithm>
#include <functional>

#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskThemeData.h"

#include <QTextLayout>
#include <cmath>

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
    for (int i = 0; i < n; ++i) {
        qreal w = measureHeader(headers[i]);
        if (!headers[i].plain && headers[i].sortable && sortColumn && *sortColumn == i) w += sortArrow;
        r.widths[i] = qMax(r.widths[i], w);
    }
    for (int row : sampledRows(rowCount)) {
        const QList<VeskTableCell> rowCells = cells(row);
        for (int j = 0; j < rowCells.size() && j < n; ++j) {
            if (rowCells[j].width) r.fixed[j] = true;
            r.widths[j] = qMax(r.widths[j], measureCell(rowCells[j]));
        }
    }
    for (int i = 0; i < n; ++i)
        if (!r.fixed[i]) r.widths[i] = qMax(r.widths[i], kMinWidth);
    return r;
}

QList<qreal> VeskTableColumnSizer::stretch(QList<qreal> widths, const QList<bool> &fixed, qreal usable) {
    const int n = int(widths.size());
    qreal sum = 0;
    for (qreal w : widths) sum += w;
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
                                          const QList<bool> &cutFirst) {
    const int n = int(widths.size());
    const bool marked = std::any_of(cutFirst.begin(), cutFirst.end(), [](bool b) { return b; });
    auto gives = [&](int i) { return !fixed.value(i) && (!marked || cutFirst.value(i)); };
    qreal room = usable - qMax(0, n - 1) * kGap;
    QList<qreal> free;
    for (int i = 0; i < n; ++i) {
        if (gives(i)) free.append(widths[i]);
        else room -= widths[i];
    }
    qreal sum = 0;
    for (qreal w : free) sum += w;
    if (free.isEmpty() || sum <= room) return widths;
    // The widest columns give first, down to one common width: a short
    // status keeps its word while a long hash is cut.
    std::sort(free.begin(), free.end(), std::greater<qreal>());
    qreal cap = floor, rest = sum;
    for (int j = 1; j <= free.size(); ++j) {
        rest -= free[j - 1];
        const qreal level = (room - rest) / j;
        if (j == free.size() || level >= free[j]) {
            cap = qMax(floor, level);
            break;
        }
    }
    for (int i = 0; i < n; ++i)
        if (gives(i)) widths[i] = qMin(widths[i], qMax(cap, qMin(widths[i], floor)));
    return widths;
}

qreal VeskTableColumnSizer::textWidth(const QString &text, const QFont &font, qreal padding) {
    if (text.isEmpty()) return kMinWidth;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal w = 0;
    if (line.isValid()) {
        line.setLineWidth(1e7);
        w = line.naturalTextWidth();
    }
    layout.endLayout();
    return w + padding + 1;
}

QFont VeskTableColumnSizer::cellFont(const VeskThemeData &theme, qreal size, bool medium, bool monospace,
                                     qreal textScale) {
    QFont f = VeskFonts::font(theme.fontFamily(monospace), medium);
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
    if (cell.width) return *cell.width;
    qreal w = textWidth(cell.value, false);
    if (cell.secondaryValue && !cell.paint) w = qMax(w, textWidth(*cell.secondaryValue, true));
    return w;
}
