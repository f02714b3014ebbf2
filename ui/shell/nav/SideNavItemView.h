#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// One entry of the side navigation: its label on the highlight while selected
// or under the pointer. The list takes the keys; a screen reader hears a list
// item, selected or not.
class SideNavItemView : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    SideNavItemView(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);

    const QString &label() const { return label_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }
    QColor backgroundColor() const;
    QColor labelColor() const;
    QFont labelFont() const;

    QSize sizeHint() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QString accessibleText() const override { return label_; }
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString &) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QMarginsF padding() const;

    QString label_;
    bool selected_;
    std::function<void()> onTap_;
    bool hovered_ = false;
};
