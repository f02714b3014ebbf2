#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

// One tab button: its label (and icon), drawn selected or not in the look.
// Alone it is a Tab stop that Space and Enter run; inside a tab bar the bar
// takes the keys. A screen reader hears a page tab, selected or not.
class VeskTabItem : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    VeskTabItem(const QString &label, std::function<void()> onTap, std::optional<VeskSvgAsset> icon = std::nullopt,
                bool isSelected = false, QWidget *parent = nullptr);

    bool isSelected() const { return selected_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    void setSelected(bool selected);
    QString label() const { return label_; }
    std::optional<VeskSvgAsset> icon() const { return icon_; }
    QColor labelColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;
    // The icon's side: 13 px at 100 %, growing with the text.
    qreal iconSide() const;
    // Its corner radius in the current look.
    qreal radius() const;
    void setTabStop(bool on) { setKeyActivation(on ? VeskKeys::spaceAndEnter : VeskKeys::none); }

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QString accessibleText() const override { return label_; }
    void addAccessibleState(QAccessible::State &state) const override {
        state.selectable = true;
        state.selected = selected_;
    }
    QStringList accessibleActionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString &) override { run(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyActivated() override { run(); }

private:
    void run();
    QFont labelFont() const;
    QMarginsF padding() const;

    QString label_;
    std::function<void()> onTap_;
    std::optional<VeskSvgAsset> icon_;
    bool selected_;
};
