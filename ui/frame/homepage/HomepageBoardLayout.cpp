/*
 * Computes the rectangles of the dashboard's cards and the total height without touching a widget;
 * heightOf supplies each card's height at the width chosen for it. A running y moves down block by
 * block, and stack() fills one column and returns its bottom, so the tallest column decides where
 * the next block starts.
 */
#include "ui/frame/homepage/HomepageBoardLayout.h"

namespace {
// Stacks the entries from `top` at x, each at width w; gives the bottom.
int stack(QList<HomepageBoardPlace> &out, const QList<HomepageWidgetEntry> &entries, int x, int top, int w, int gap,
          const std::function<int(const QString &, int)> &heightOf) {
    int y = top;
    // The gap goes between entries only, so an empty list returns top and a column has no trailing
    // gap.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0) y += gap;
        const int h = heightOf(entries[i].info.id, w);
        out.append({entries[i].info.id, QRect(x, y, w, h)});
        y += h;
    }
    return y;
}
} // namespace

HomepageBoardArrangement arrangeHomepageBoard(const QList<QList<HomepageWidgetEntry>> &rows, int width, int gap,
                                              int inset, const std::function<int(const QString &, int)> &heightOf,
                                              std::optional<QSize> button) {
    HomepageBoardArrangement out;
    const int left = inset;
    const int w = qMax(0, width - inset);
    int y = inset;
    bool first = true;
    // Called before each block: adds the gap except ahead of the first, so the height ends at the
    // last block's edge.
    const auto next = [&] {
        if (!first) y += gap;
        first = false;
    };
    const HomepageEntriesBySize by = entriesBySize(rows);
    if (!by.halves.isEmpty() && !by.fulls.isEmpty()) {
        const int leftW = qMin(kHomepageLeftColumn, w);
        if (by.halves.size() > 3) {
            next();
            // With a middle column the bars join the left column, above the first three halves,
            // instead of spanning the board.
            QList<HomepageWidgetEntry> leftColumn = by.bars;
            leftColumn += by.halves.mid(0, 3);
            // Width 1401, inset 0 and gap 16 leave 1401 - 400 - 32 = 969: the middle gets 484 and
            // the right the odd pixel, 485.
            const int rest = qMax(0, w - leftW - 2 * gap);
            const int midW = rest / 2;
            const int rightW = rest - midW;
            const int a = stack(out.places, leftColumn, left, y, leftW, gap, heightOf);
            const int b = stack(out.places, by.halves.mid(3), left + leftW + gap, y, midW, gap, heightOf);
            const int c = stack(out.places, by.fulls, left + leftW + gap + midW + gap, y, rightW, gap, heightOf);
            y = qMax(a, qMax(b, c));
        } else {
            for (const HomepageWidgetEntry &bar : by.bars) {
                next();
                y = stack(out.places, {bar}, left, y, w, gap, heightOf);
            }
            next();
            const int a = stack(out.places, by.halves, left, y, leftW, gap, heightOf);
            const int b = stack(out.places, by.fulls, left + leftW + gap, y, qMax(0, w - leftW - gap), gap, heightOf);
            y = qMax(a, b);
        }
    } else {
        for (const auto &row : rows) {
            next();
            // A row must hold one or two entries: the code below reads row[0] and row[1] and
            // places no third.
            if (row.size() == 1) {
                y = stack(out.places, row, left, y, w, gap, heightOf);
                continue;
            }
            const int halfW = qMax(0, (w - gap) / 2);
            const int a = stack(out.places, {row[0]}, left, y, halfW, gap, heightOf);
            // Placed from the right edge, so an odd pixel widens the gap: w 1001 and gap 16 give
            // halves of 492, the second at 509.
            const int b = stack(out.places, {row[1]}, left + w - halfW, y, halfW, gap, heightOf);
            y = qMax(a, b);
        }
    }
    if (button) {
        next();
        out.places.append({QString(), QRect(left + (w - button->width()) / 2, y, button->width(), button->height())});
        y += button->height();
    }
    out.height = y;
    return out;
}
