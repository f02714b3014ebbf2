#pragma once

#include "core/models/HomepageWidgetInfo.h"

#include <QList>
#include <optional>

// One card ready to draw: its catalogue entry and its resolved size (one of
// the entry's sizes).
struct HomepageWidgetEntry {
    HomepageWidgetInfo info;
    WidgetSize size;
};

// The shown slots as rows of one card, or of two half cards side by side.
// Slots whose id the catalogue does not know are skipped, and so is every
// slot after the first of an id listed twice (the list itself is kept).
QList<QList<HomepageWidgetEntry>> homepageRows(const QList<HomepageWidgetConfig> &widgets,
                                               const HomepageCatalog &catalog);

// The entries of the rows by size, in order.
struct HomepageEntriesBySize {
    QList<HomepageWidgetEntry> all, bars, halves, fulls;
};
HomepageEntriesBySize entriesBySize(const QList<QList<HomepageWidgetEntry>> &rows);

// The card library's listing: groups in order of first appearance, each with
// its rows of one full-width entry or of two halves (the second may be empty).
struct HomepageLibraryGroup {
    std::optional<QString> title;
    QList<QList<std::optional<HomepageWidgetInfo>>> rows;
};
QList<HomepageLibraryGroup> libraryGroups(const HomepageCatalog &catalog);
