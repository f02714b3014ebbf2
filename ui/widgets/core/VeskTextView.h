#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QRectF>

// A kit text: soft-wrapped, with an optional line limit and ellipsis, drawn in
// the style's font and colour resolved against the current look.
class VeskTextView : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleText() const override { return text_; }

    VeskTextView(const QString &text, const VeskTextStyle &style, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    const VeskTextStyle &textStyle() const { return style_; }
    void setTextStyle(const VeskTextStyle &style);

    QFont currentFont() const;
    QColor currentColor() const;

    // The drawn lines at the given width, in widget coordinates.
    struct Line {
        QString text;
        QRectF rect;
    };
    QList<Line> layoutLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    VeskTextStyle style_;
};
