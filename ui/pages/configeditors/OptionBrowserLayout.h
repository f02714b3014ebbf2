#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// How the option browser lays out an option table for a search: the rows
// whose key, label or description holds the query (lower-cased), the useful
// ones first, grouped by category in the order each category first occurs,
// rows in table order; then the rest, categories sorted by name and rows by
// key (plain code-unit comparison).
struct OptionGroup {
    QString category;
    QList<int> rows; // indices into the table
};

struct OptionBrowserLayout {
    QList<OptionGroup> useful;
    QList<OptionGroup> categories;
    bool isEmpty() const { return useful.isEmpty() && categories.isEmpty(); }
};

template <class Option>
bool optionMatches(const Option &o, const QString &lowerQuery) {
    return lowerQuery.isEmpty() || o.key.toLower().contains(lowerQuery) || o.label.toLower().contains(lowerQuery) ||
           o.description.toLower().contains(lowerQuery);
}

template <class Option>
OptionBrowserLayout layoutOptions(const QList<Option> &table, const QString &query) {
    const QString q = query.toLower();
    OptionBrowserLayout out;
    auto groupIn = [](QList<OptionGroup> &groups, const QString &category) -> OptionGroup & {
        for (OptionGroup &g : groups)
            if (g.category == category) return g;
        groups.append(OptionGroup{category, {}});
        return groups.last();
    };
    for (int i = 0; i < table.size(); ++i) {
        if (!optionMatches(table[i], q)) continue;
        groupIn(table[i].useful ? out.useful : out.categories, table[i].category).rows.append(i);
    }
    std::sort(out.categories.begin(), out.categories.end(),
              [](const OptionGroup &a, const OptionGroup &b) { return a.category < b.category; });
    for (OptionGroup &g : out.categories)
        std::sort(g.rows.begin(), g.rows.end(), [&table](int a, int b) { return table[a].key < table[b].key; });
    return out;
}
