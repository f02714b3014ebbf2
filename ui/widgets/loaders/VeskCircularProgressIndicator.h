#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <optional>

class Timer;

// An indeterminate spinner, in `color` or the look's text colour. It animates
// only while shown, on the program's clock.
class VeskCircularProgressIndicator : public VeskWidget {
    Q_OBJECT
public:
    explicit VeskCircularProgressIndicator(qreal strokeWidth = 2.0, std::optional<QColor> color = std::nullopt,
                                           QWidget *parent = nullptr);

    QColor currentColor() const;
    void setColor(std::optional<QColor> color) {
        color_ = color;
        update();
    }
    qreal strokeWidth() const { return strokeWidth_; }
    bool isAnimating() const;
    QSize sizeHint() const override { return QSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal strokeWidth_;
    std::optional<QColor> color_;
    Timer *timer_;
};
