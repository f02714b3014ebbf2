#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QStringList>
#include <functional>

// The list of sections beside a settings page. The shell's side navigation
// takes this place once registered through setFactory(); until then a plain
// list of the section titles stands in.
class SettingsNavigation : public VeskWidget {
    Q_OBJECT
public:
    using Factory = std::function<SettingsNavigation *(const QStringList &items, int width, int selectedIndex,
                                                       std::function<void(int)> onSelect)>;

    static SettingsNavigation *create(const QStringList &items, int width, int selectedIndex,
                                      std::function<void(int)> onSelect);
    static void setFactory(Factory factory);

    virtual void setSelectedIndex(int index) = 0;
    virtual int selectedIndex() const = 0;

protected:
    using VeskWidget::VeskWidget;
};
