#pragma once

#include "ui/widgets/containers/VeskMenuEntity.h"
#include "ui/widgets/core/VeskAccessible.h"

#include <functional>

class VeskTextView;

// A menu entry: 33 px high at 100 % text (its height and side padding grow
// with the text scale), its content in one line; lit under the pointer and
// clickable only when it has an action. Choosing it closes the menu that holds
// it first, then runs the action. The arrow keys of an open menu light entries
// the same way (VeskMenuLayer); a screen reader hears a menu item named by its
// text.
class VeskMenuItem : public VeskMenuEntity, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kHeight = 33;
    static constexpr int kSidePadding = 12;

    VeskMenuItem(QWidget *child, std::function<void()> onSelected, qreal width = 200, QWidget *parent = nullptr);
    // The usual entry: a 12-point text.
    static VeskMenuItem *text(const QString &text, std::function<void()> onSelected, qreal width = 200);

    qreal entityWidth() const override { return width_; }
    bool isEnabledEntry() const { return bool(onSelected_); }
    bool isHovered() const { return hovered_; }
    // Lit by the keyboard (or the pointer); a disabled entry never is.
    void setActive(bool active);
    QWidget *child() const { return child_; }
    // Runs the entry as a click does.
    void select();

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::MenuItem; }
    QString accessibleText() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

signals:
    // The pointer lit this entry.
    void hoverStarted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    // Tells a screen reader the lit entry where the menu does not hold the focus.
    void tellLit();
    void applyTextColour();
    void applyScale();
    int rowHeight() const;
    int sidePadding() const;

    QWidget *child_;
    std::function<void()> onSelected_;
    qreal width_;
    bool hovered_ = false;
};
