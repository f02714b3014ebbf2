#pragma once

#include "core/models/HomepageWidgetConfig.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// One entry of a dashboard catalogue, supplied by the product: the card's id
// (the slots' widgetId), its display name, the sizes it supports (the first is
// its default; never empty in a catalogue), an optional group title for the
// card library, and the builder of the card's view. Core code never calls the
// builder; the dashboard's views do.
struct HomepageWidgetInfo {
    using Builder = std::function<QWidget *(WidgetSize)>;

    QString id;
    QString name;
    QList<WidgetSize> sizes;
    std::optional<QString> group;
    Builder builder;

    WidgetSize defaultSize() const { return sizes.front(); }
    // The slot's size when it is set and supported, else the default size.
    WidgetSize sizeOf(const HomepageWidgetConfig &config) const;
};

// A catalogue: entries by id in the product's order. A value: every copy can
// be changed without touching the one it came from.
class HomepageCatalog {
public:
    // Appends the entry, or replaces the one with its id in place. An entry
    // without sizes cannot be shown: it is left out with a log line.
    void insert(HomepageWidgetInfo info);
    bool remove(const QString &id);

    const HomepageWidgetInfo *find(const QString &id) const;
    bool contains(const QString &id) const { return find(id) != nullptr; }
    const QList<HomepageWidgetInfo> &entries() const { return entries_; }
    QStringList ids() const;
    qsizetype size() const { return entries_.size(); }

private:
    QList<HomepageWidgetInfo> entries_;
};
