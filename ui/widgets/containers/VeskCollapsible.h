#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

class VeskAnimation;
class VeskCollapsibleController;

// A section whose body slides open and shut (180 ms) under an always-visible
// trigger; a click on the trigger toggles it, also in mid-animation.
class VeskCollapsible : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // A disclosure button named by its trigger's texts; Space and Enter open
    // and shut it, and the focus ring goes round the trigger.
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString &) override;
    std::optional<FocusShape> focusShape() const override;

    // The room the focus ring keeps round the trigger's texts.
    static constexpr qreal kRingRoomX = 12;
    static constexpr qreal kRingRoomY = 8;

    VeskCollapsible(QWidget *trigger, QWidget *content, QWidget *parent = nullptr);

    VeskCollapsibleController *controller() const { return controller_; }
    bool isOpen() const;
    // The body's shown height now (0 closed, the content's height open).
    int bodyHeight() const;
    QWidget *content() const { return content_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyActivated() override;

private:
    void sync();

    QWidget *trigger_;
    QWidget *content_;
    QWidget *clip_;
    VeskCollapsibleController *controller_;
    VeskAnimation *animation_;
};
