#pragma once

#include "ui/frame/homepage/HomepageRows.h"

#include <QRect>
#include <functional>
#include <optional>

// Where the scrolled dashboard puts its cards (and the "Edit homepage" button,
// whose place has an empty id) at a given width: the rows top to bottom, or,
// with half and full cards both present, the two-column arrangement (a left
// column exactly 400 wide, the full cards beside it, and with more than three
// halves a middle column of the others). `inset` keeps room at the left and
// top for the remove badges of edit mode.
struct HomepageBoardPlace {
    QString id;
    QRect rect;
};
struct HomepageBoardArrangement {
    QList<HomepageBoardPlace> places;
    int height = 0;
};

inline constexpr int kHomepageLeftColumn = 400;

HomepageBoardArrangement arrangeHomepageBoard(const QList<QList<HomepageWidgetEntry>> &rows, int width, int gap,
                                              int inset, const std::function<int(const QString &, int)> &heightOf,
                                              std::optional<QSize> button);
