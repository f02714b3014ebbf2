#pragma once

#include "ui/shell/nav/TopNavRoute.h"
#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <vector>

class QHBoxLayout;
class QtTab;
class TabRouter;
class VeskRovingFocus;

// The bar over the home page's tabs: one entry per route, a free stretch,
// the page's trailing control and the notification bell, a divider below.
// It follows the tab router's active index and switches it when an entry
// without an action of its own is tapped. From the keyboard the entries are
// one Tab stop (the selected entry), a page tab list to a screen reader: the
// arrows move between them, Enter or Space opens one.
class TopNav : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 53;
    static constexpr QRgb underlineColor = 0xFFFF9800;
    // The room after the bell in a bevelled look, whose bell is a raised box
    // (in the others it is a flat button whose own padding leaves that room).
    static constexpr int bevelEndPadding = 8;

    // `bell` may be null: an empty slot keeps its place until the bell exists.
    TopNav(TabRouter *router, std::vector<TopNavRoute> routes, QWidget *trailing, QWidget *bell = nullptr,
           QWidget *parent = nullptr);

    // While disabled the bar is drawn at 40 % and the pointer and the keyboard
    // pass it by.
    void setBarDisabled(bool disabled);

    const std::vector<TopNavRoute> &routes() const { return routes_; }
    QtTab *tab(int position) const { return tabs_.at(std::size_t(position)); }
    // The entry of the tab shown (where Tab enters the bar), or null.
    QWidget *activeTab() const;
    bool isUnderlined(int position) const;
    // The gap between entries: 16 in a compact window, else 30.
    int gap() const;
    // The gap the entries are laid out with: gap(), narrowed towards 16 where
    // the entries would otherwise need a second run.
    int tabGap() const;
    QWidget *row() const { return row_; }
    // The entries' page tab list.
    QWidget *tabList() const { return tabsHolder_; }
    QWidget *bell() const { return bell_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void themeChanged() override;

private:
    void applyPadding();
    void follow();
    void fitHeight();
    void tap(int position);
    int activeIndex() const;

    QPointer<TabRouter> router_;
    std::vector<TopNavRoute> routes_;
    std::vector<QtTab *> tabs_;
    std::vector<QWidget *> boxes_;
    QWidget *row_;
    QHBoxLayout *rowLayout_;
    // The entries wrap into a second run where the window is too narrow for
    // them at the chosen text size, rather than cutting their labels.
    QWidget *tabsHolder_;
    class VeskFlowLayout *tabsLayout_;
    VeskRovingFocus *roving_;
    QWidget *trailing_;
    QWidget *bell_;
    bool disabled_ = false;
    VeskConnectionGuard guard_; // last member: destroyed first
};
