#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QMarginsF>
#include <optional>

// The bubble of a tooltip: the text box, its arrow towards the control and
// its shadow, drawn in the current look; grows out of the control's side as
// `progress` goes from 0 to 1.
class VeskTooltipBubble : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::ToolTip; }
    QString accessibleText() const override { return message_; }

    VeskTooltipBubble(const QString &message, const QMarginsF &padding, bool showArrow, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const { return message_; }
    void setAbove(bool above);
    void setProgress(qreal t);
    // Where across the bubble its arrow points: the control's centre, which is
    // off the bubble's centre when the window's edge pushed the bubble aside.
    void setArrowCentre(std::optional<qreal> x);
    qreal arrowCentre() const;

    QColor backgroundColor() const;
    QColor textColor() const;
    // Room around the box for the shadow.
    static constexpr int kMargin = 8;
    static constexpr qreal kArrowWidth = 10;
    static constexpr qreal kArrowHeight = 5;
    // Size of the text box alone.
    QSizeF boxSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    QString message_;
    QMarginsF padding_;
    bool showArrow_;
    bool above_ = false;
    qreal progress_ = 0;
    std::optional<qreal> arrowCentre_;
};
