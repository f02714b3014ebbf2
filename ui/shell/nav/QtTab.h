#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

// One entry of the top bar: its label in bold (or, without one, its icon),
// in the selected colour while selected or under the pointer. A Tab stop
// that Space and Enter run; a screen reader hears a page tab.
class QtTab : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QtTab(std::optional<QString> label, std::optional<VeskSvgAsset> icon, bool selected, std::function<void()> onTap,
          QWidget *parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }
    bool showsIcon() const { return !label_ && icon_; }
    QColor color() const;

    QSize sizeHint() const override;
    // The icon's drawn size: 18 wide at 100 %, growing with the text.
    QSizeF iconSize() const;
    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString &) override { run(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyActivated() override { run(); }

private:
    void run();
    QFont labelFont() const;

    std::optional<QString> label_;
    std::optional<VeskSvgAsset> icon_;
    bool selected_;
    std::function<void()> onTap_;
    bool hovered_ = false;
};
