#pragma once

#include "ui/widgets/core/VeskWidget.h"

// The panel of a modal bottom sheet: the look's `background`, the top corners
// rounded with the chrome's large radius, the bottom corners square. The
// content fills it.
class VeskBottomSheet : public VeskWidget {
    Q_OBJECT
public:
    explicit VeskBottomSheet(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    qreal radius() const { return theme().chrome().borderRadiusLarge; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return content_->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return content_->heightForWidth(width); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *content_;
};
