#pragma once

#include "ui/widgets/inputs/VeskOnOff.h"

#include <functional>

class VeskAnimation;

// A label and a small pill whose knob slides right when on (200 ms). A click
// anywhere on it, or Space, proposes the negation of `value`. A screen reader
// hears a check box named by its label. Where its row is narrow the label
// wraps at its blanks and hyphens, never wider than one line needs; a word
// wider than the row is cut with an ellipsis, the whole label its tooltip.
class VeskToggle : public VeskOnOff {
    Q_OBJECT
public:
    VeskToggle(bool value, std::function<void(bool)> onChanged, const QString &label = QString(),
               QWidget *parent = nullptr);

    QRectF pillRect() const;
    QRectF knobRect() const;
    // 30 x 20 at 100 %, growing with the text size.
    QSizeF pillSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !label_.isEmpty(); }
    int heightForWidth(int width) const override;

    std::optional<FocusShape> focusShape() const override;
    QString accessibleText() const override { return label_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showValue() override;

private:
    QFont labelFont() const;
    QRect labelRect(int width) const;
    // Whether a word of the label is wider than the room beside the pill.
    bool labelCut(int width) const;
    void offerWholeLabel();
    static constexpr int kLeastChars = 3;

    QString label_;
    VeskAnimation *animation_;
};
