#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>

// The small round marker on a card's top-left corner: 24 × 24, a 14 × 14
// icon. Active: `surface` circle, `text` icon; else `text` circle and
// `background` icon. With an action it is a button (click, Space, Enter);
// without one it takes no pointer input.
class HomepageRoundBadge : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kSide = 24;

    HomepageRoundBadge(VeskSvgAsset icon, std::function<void()> onTap, bool active, QWidget *parent = nullptr);

    VeskSvgAsset icon() const { return icon_; }
    bool isActive() const { return active_; }
    void setBadge(VeskSvgAsset icon, bool active);
    QColor fillColor() const;
    QColor iconColor() const;

    QSize sizeHint() const override { return QSize(kSide, kSide); }
    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return onTap_ ? QAccessible::Button : QAccessible::Graphic; }
    QString accessibleText() const override { return accessibleName(); }
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyActivated() override;

private:
    void run();

    VeskSvgAsset icon_;
    std::function<void()> onTap_;
    bool active_;
};
