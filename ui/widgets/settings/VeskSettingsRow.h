#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

class VeskCheckbox;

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
class VeskSettingsRow : public VeskWidget {
    Q_OBJECT
public:
    VeskSettingsRow(const QString &title, const VeskSettingsRowOptions &options = {}, QWidget *parent = nullptr);
    bool isTappable() const { return bool(options_.onTap); }
    bool isHovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    void applyLook();
    VeskSettingsRowOptions options_;
    bool hovered_ = false;
};
