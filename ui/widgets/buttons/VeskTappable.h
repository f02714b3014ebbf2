#pragma once

#include "ui/theme/VeskRadius.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

// The bare tap target of rows, chips and menu triggers: the child, lit while
// the pointer is over it (only when it has an action), clipped to the look's
// corner radius; a click anywhere on it runs the action. With an action it is
// a Tab stop that Space and Enter run; a screen reader hears it as a button
// named by its accessible name, its tooltip or the texts it holds.
class VeskTappable : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // The highlight: `hoverColor` when given, else the text colour at 4 %.
    VeskTappable(QWidget *child, std::function<void()> onTap, VeskRadius radius = VeskRadius::none,
                 std::optional<QColor> hoverColor = std::nullopt, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    void setOnTap(std::function<void()> onTap);
    // A highlight that follows the look (used instead of a fixed colour).
    void setHoverColor(std::function<QColor(const VeskColor &)> color) { hoverFn_ = std::move(color); }
    bool isHovered() const { return hovered_; }
    QColor highlightColor() const;
    // Leaves it out of the Tab order (a part of a control that takes the keys itself).
    void setTabStop(bool on);
    // How a screen reader sees it (a segment is a tab; a button by default).
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }
    void setAccessibleSelected(bool selected) { selected_ = selected; }
    // Busy with what a press started: told as a state of its own.
    void setAccessibleBusy(bool busy);

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return role_; }
    QString accessibleText() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyActivated() override;

private:
    void updateCursor();
    void run();

    QWidget *child_;
    std::function<void()> onTap_;
    VeskRadius radius_;
    std::optional<QColor> hoverColor_;
    std::function<QColor(const VeskColor &)> hoverFn_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool tabStop_ = true;
    bool selected_ = false;
    bool busy_ = false;
    QAccessible::Role role_ = QAccessible::Button;
};
