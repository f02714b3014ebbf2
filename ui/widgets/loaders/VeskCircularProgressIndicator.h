#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <optional>

class Timer;

// An indeterminate spinner, in `color` or the look's text colour. It animates
// only while shown, on the program's clock.
class VeskCircularProgressIndicator : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // An indeterminate progress bar, busy, "Loading" unless the page names it.
    QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
    QString accessibleText() const override { return QStringLiteral("Loading"); }
    void addAccessibleState(QAccessible::State &state) const override { state.busy = true; }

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
