#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/settings/SettingsNavigation.h"

#include <functional>

// The stand-in section list: the titles in a column, the selected one on a
// highlight; a click reports the title's index.
class PlainSettingsNavigation : public SettingsNavigation, public VeskAccessibleSource {
    Q_OBJECT
public:
    // A list whose Up and Down keys report the neighbouring section; a screen
    // reader hears the selected section as its value.
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QString accessibleValueText() const override { return items_.value(selected_); }
    std::optional<FocusShape> focusShape() const override;

    PlainSettingsNavigation(const QStringList &items, int width, int selectedIndex, std::function<void(int)> onSelect,
                            QWidget *parent = nullptr);

    void setSelectedIndex(int index) override;
    int selectedIndex() const override { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF itemRect(int index) const;
    int itemHeight() const;

    QStringList items_;
    int width_;
    int selected_;
    std::function<void(int)> onSelect_;
};
