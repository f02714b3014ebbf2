#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

class VeskTooltip;

// A square icon button on a filled box (close buttons of panels, the row
// menu), with a tooltip; Space and Enter run it, and a screen reader names it
// by its tooltip.
class VeskIconBoxButton : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    VeskIconBoxButton(VeskSvgAsset icon, std::function<void()> onTap, const QString &tooltip, int size = 28,
                      QWidget *parent = nullptr);

    VeskTooltip *tooltip() const { return tooltip_; }
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override { return QSize(side(), side()); }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString &name) override;

protected:
    void themeChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyActivated() override;

private:
    void run();
    // The box and its icon grow with the text they stand beside.
    int side() const;

    VeskSvgAsset icon_;
    std::function<void()> onTap_;
    int size_;
    VeskTooltip *tooltip_;
    bool hovered_ = false;
};
