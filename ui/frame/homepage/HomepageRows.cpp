/*
 * Turns flat card lists into rows for the dashboard and for the card library. Both walk the list
 * once with a `pending` half card that waits for a partner; a wider card or the end of the list
 * sends it out alone. entriesBySize then flattens the dashboard's rows again, sorted by size.
 */
#include "ui/frame/homepage/HomepageRows.h"

#include <QSet>

namespace {
using Row = QList<HomepageWidgetEntry>;
using LibraryRow = QList<std::optional<HomepageWidgetInfo>>;
} // namespace

QList<QList<HomepageWidgetEntry>> homepageRows(const QList<HomepageWidgetConfig> &widgets,
                                               const HomepageCatalog &catalog) {
    QList<QList<HomepageWidgetEntry>> rows;
    std::optional<HomepageWidgetEntry> pending;
    QSet<QString> seen;
    for (const HomepageWidgetConfig &slot : widgets) {
        const HomepageWidgetInfo *info = catalog.find(slot.widgetId);
        if (!info || seen.contains(slot.widgetId)) continue;
        seen.insert(slot.widgetId);
        HomepageWidgetEntry entry{*info, info->sizeOf(slot)};
        if (entry.size != WidgetSize::half) {
            // The waiting half goes out before the wide card to keep the list's order: half A,
            // full B, half C, half D give the rows [A], [B], [C, D]. A is not paired with C across
            // B.
            if (pending) rows.append(Row{*pending});
            pending.reset();
            rows.append(Row{entry});
        } else if (!pending) {
            pending = std::move(entry);
        } else {
            rows.append(Row{*pending, entry});
            pending.reset();
        }
    }
    if (pending) rows.append(Row{*pending});
    return rows;
}

HomepageEntriesBySize entriesBySize(const QList<QList<HomepageWidgetEntry>> &rows) {
    HomepageEntriesBySize out;
    for (const auto &row : rows)
        for (const HomepageWidgetEntry &e : row) {
            out.all.append(e);
            switch (e.size) {
            case WidgetSize::bar: out.bars.append(e); break;
            case WidgetSize::half: out.halves.append(e); break;
            case WidgetSize::full: out.fulls.append(e); break;
            }
        }
    return out;
}

QList<HomepageLibraryGroup> libraryGroups(const HomepageCatalog &catalog) {
    QList<HomepageLibraryGroup> groups;
    // members[i] belongs to groups[i]; both lists grow together, so one index serves both.
    QList<QList<HomepageWidgetInfo>> members;
    for (const HomepageWidgetInfo &info : catalog.entries()) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups[i].title == info.group) at = i;
        if (at < 0) {
            groups.append(HomepageLibraryGroup{info.group, {}});
            members.append(QList<HomepageWidgetInfo>());
            at = groups.size() - 1;
        }
        members[at].append(info);
    }
    // Pairing runs after grouping, so two halves of one group pair up even when entries of other
    // groups stand between them in the catalogue.
    for (qsizetype g = 0; g < groups.size(); ++g) {
        auto &rows = groups[g].rows;
        std::optional<HomepageWidgetInfo> pending;
        const auto flush = [&rows, &pending] {
            // A lone half gets an empty second place, so its row has two items, while a row with a
            // wider entry has one.
            if (pending) rows.append(LibraryRow{pending, std::nullopt});
            pending.reset();
        };
        for (const HomepageWidgetInfo &info : members[g]) {
            if (info.defaultSize() != WidgetSize::half) {
                flush();
                rows.append(LibraryRow{info});
            } else if (!pending) {
                pending = info;
            } else {
                rows.append(LibraryRow{pending, info});
                pending.reset();
            }
        }
        flush();
    }
    return groups;
}
