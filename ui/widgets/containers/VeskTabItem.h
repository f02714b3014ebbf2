#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

// One tab button: its label (and icon), drawn selected or not in the look.
class VeskTabItem : public VeskWidget {
    Q_OBJECT
public:
    VeskTabItem(const QString &label, std::function<void()> onTap, std::optional<VeskSvgAsset> icon = std::nullopt,
                bool isSelected = false, QWidget *parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QString label() const { return label_; }
    QColor labelColor() const;
    QColor backgroundColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;
    QMarginsF padding() const;

    QString label_;
    std::function<void()> onTap_;
    std::optional<VeskSvgAsset> icon_;
    bool selected_;
};
