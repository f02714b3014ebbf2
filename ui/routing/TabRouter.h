#pragma once

#include "ui/routing/RouteEntry.h"

#include <QStackedWidget>
#include <QStringList>
#include <map>

// A nested router of tabs: one route per tab index, each page built from the
// child table the first time its tab is shown and kept from then on. Only the
// active tab's page is on screen.
class TabRouter : public QStackedWidget {
    Q_OBJECT
public:
    // tabRoutes: the route names in tab order; children: the table that
    // builds their pages. Starts on startIndex when it is a tab, else on homeIndex.
    TabRouter(std::vector<RouteEntry> children, QStringList tabRoutes, int homeIndex, RootRouter &root,
              QWidget *parent = nullptr, int startIndex = -1);

    const QStringList &tabRoutes() const { return tabRoutes_; }
    int homeIndex() const { return homeIndex_; }
    int activeIndex() const { return active_; }
    // The tab of that route, or -1.
    int indexOf(const QString &route) const { return tabRoutes_.indexOf(route); }
    // The tab's page once built, else null.
    QWidget *pageAt(int index) const;
    int builtCount() const { return int(pages_.size()); }

    // Shows the tab; an index outside the tabs does nothing.
    void setActiveIndex(int index);

signals:
    void activeIndexChanged(int index);

private:
    std::vector<RouteEntry> children_;
    QStringList tabRoutes_;
    int homeIndex_;
    RootRouter &root_;
    int active_ = -1;
    std::map<int, QWidget *> pages_;
};
