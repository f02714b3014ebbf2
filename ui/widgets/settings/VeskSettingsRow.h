#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

class VeskCheckbox;
class VeskTextView;

struct VeskSettingsRowOptions {
    QString description;
    std::optional<QColor> descriptionColor;
    VeskCheckbox *checkbox = nullptr;
    QWidget *trailing = nullptr;
    bool destructive = false;
    std::function<void()> onTap; // none: the row is not a tap target
};

// One setting: an optional check box, the title (red when destructive) with its
// description, and a trailing control. With an action the whole row is
// tappable and lights up under the pointer.
class VeskSettingsRow : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // A row with an action is a button named by its title that Space and Enter run.
    QAccessible::Role accessibleRole() const override {
        return options_.onTap ? QAccessible::Button : QAccessible::Grouping;
    }
    QString accessibleText() const override { return title_; }
    QStringList accessibleActionNames() const override {
        return options_.onTap ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList();
    }
    void doAccessibleAction(const QString &) override { run(); }

    VeskSettingsRow(const QString &title, const VeskSettingsRowOptions &options = {}, QWidget *parent = nullptr);
    bool isTappable() const { return bool(options_.onTap); }
    // Rewrites the description in place, in a colour role of the look; an
    // empty text hides it.
    void setDescription(const QString &text, VeskColor::Role role = &VeskColor::textSecondary);
    VeskTextView *descriptionView() const { return description_; }
    bool isHovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;
    void keyActivated() override { run(); }

private:
    void applyLook();
    void run();
    QString title_;
    VeskSettingsRowOptions options_;
    VeskTextView *description_ = nullptr;
    bool hovered_ = false;
};
