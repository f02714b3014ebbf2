#pragma once

#include "ui/widgets/containers/VeskMenuEntity.h"

#include <functional>

class VeskTextView;

// A menu entry: 33 px high, its content in one line; lit under the pointer and
// clickable only when it has an action. Choosing it closes the menu that holds
// it first, then runs the action.
class VeskMenuItem : public VeskMenuEntity {
    Q_OBJECT
public:
    VeskMenuItem(QWidget *child, std::function<void()> onSelected, qreal width = 200, QWidget *parent = nullptr);
    // The usual entry: a 12-point text.
    static VeskMenuItem *text(const QString &text, std::function<void()> onSelected, qreal width = 200);

    qreal entityWidth() const override { return width_; }
    bool isEnabledEntry() const { return bool(onSelected_); }
    bool isHovered() const { return hovered_; }
    QWidget *child() const { return child_; }
    // Runs the entry as a click does.
    void select();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    void applyTextColour();

    QWidget *child_;
    std::function<void()> onSelected_;
    qreal width_;
    bool hovered_ = false;
};
