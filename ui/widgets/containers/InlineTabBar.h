#pragma once

#include "ui/widgets/containers/TabItem.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <functional>

class QScrollArea;
class QStackedWidget;
class VeskTabItem;

// An in-page tab bar: a strip of tab buttons above the selected tab's view;
// tabs wider than the bar scroll sideways, with a scroll bar under the strip.
// The selection starts at the first tab. The strip is one Tab stop whose Left
// and Right keys select the neighbouring tab, as a stock tab bar's do.
class InlineTabBar : public VeskWidget {
    Q_OBJECT
public:
    InlineTabBar(const QList<TabItem> &tabs, std::function<void(int)> onTabChange = {}, QWidget *parent = nullptr);

    int selectedIndex() const { return selected_; }
    // Selects tab `index` and reports it (also when it is already selected);
    // throws std::out_of_range for an index outside the tabs.
    void setIndex(int index);
    QList<VeskTabItem *> tabButtons() const { return buttons_; }
    QWidget *strip() const { return strip_; }

protected:
    void themeChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();
    // The strip's row: as high as the strip, and its scroll bar while the
    // tabs are wider than the row.
    void fitStripRow();

    QList<TabItem> tabs_;
    std::function<void(int)> onTabChange_;
    int selected_ = 0;
    QList<VeskTabItem *> buttons_;
    QWidget *strip_;
    QScrollArea *scroll_ = nullptr;
    QStackedWidget *pages_;
};
