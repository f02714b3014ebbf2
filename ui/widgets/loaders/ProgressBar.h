#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QLocale>
#include <optional>

struct ProgressBarOptions {
    bool compact = false;
    bool percentInside = false;
    bool hideInnerText = false;
    std::optional<QColor> color;
};

// A determinate bar with its text: sync progress, downloads, auction progress.
// The bar takes the remaining width of its row; unless compact or showing the
// percentage inside, an outer percentage label follows it.
class ProgressBar : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::ProgressBar; }
    QString accessibleValueText() const override { return outerText(current_, goal_); }
    std::optional<VeskAccessibleValue> accessibleValue() const override {
        return VeskAccessibleValue{current_, 0, goal_ > 0 ? goal_ : 0, 0};
    }

    using Options = ProgressBarOptions;

    ProgressBar(double current, double goal, const Options &options = {}, QWidget *parent = nullptr);

    void setProgress(double current, double goal);
    double current() const { return current_; }
    double goal() const { return goal_; }

    // The filled share of the track; 0 for an unknown goal, may exceed 1.
    static double fraction(double current, double goal);
    // The text over the bar: "current / goal" with the locale's grouping ("?"
    // for an unknown goal), or the capped percentage when percentInside (a bar
    // that is not complete never shows 100.00% inside), or nothing when hidden.
    static QString innerText(double current, double goal, bool percentInside, bool hideInnerText,
                             const QLocale &locale = QLocale());
    // The outer label: "unknown", or the percentage rounded to two decimals (no cap).
    static QString outerText(double current, double goal);

    bool showsOuterLabel() const { return !options_.compact && !options_.percentInside; }
    // 10 px when compact, else 16; above 100 % a bar that shows its text is
    // at least as high as the text's line, so that no glyph is cut.
    int barHeight() const;
    QRectF trackRect() const;
    QColor trackColor() const;
    QColor fillColor() const;
    // The inner text's colour where it lies over the fill.
    QColor textOnFillColor() const;
    // The inner text's colour where it lies over the empty track: the hint
    // colour, shaded where the track on one of the look's fills would swallow it.
    QColor textOnTrackColor() const;
    // The inner text as drawn: whole unless the track is narrower than it.
    QString shownInnerText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int outerLabelWidth() const;

    double current_;
    double goal_;
    Options options_;
};
