#pragma once

#include "ui/shell/nav/SideNavItem.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/settings/SettingsNavigation.h"

#include <QList>
#include <functional>

class SideNavItemView;

// The list of sections at the left of a settings page. One Tab stop whose Up
// and Down keys report the neighbouring section and Home and End the first and
// the last, as the kit's lists do; a tap
// reports the entry's index to the owner, which selects it.
class SideNav : public SettingsNavigation, public VeskAccessibleSource {
    Q_OBJECT
public:
    SideNav(QList<SideNavItem> items, int width, std::function<void(int)> onSelect, int selectedIndex,
            QWidget *parent = nullptr);

    // Makes every settings layout place a SideNav.
    static void install();

    void setSelectedIndex(int index) override;
    int selectedIndex() const override { return selected_; }
    SideNavItemView *item(int index) const { return views_.value(index); }
    int count() const { return int(views_.size()); }

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    // A screen reader names the list "Sections" unless the page named it.
    QString accessibleText() const override { return QStringLiteral("Sections"); }
    QString accessibleValueText() const override;
    QWidget *accessibleCurrentChild() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void themeChanged() override;

private:
    void select(int index);

    QList<SideNavItem> items_;
    std::function<void(int)> onSelect_;
    int selected_;
    QList<SideNavItemView *> views_;
};
