#pragma once

#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/inputs/TextFieldType.h"

#include <QMarginsF>
#include <functional>
#include <optional>

class QHBoxLayout;
class VeskTextView;
class VeskTooltip;

// The filled and outlined box of a text field holding its editor, prefix,
// suffix text and suffix (or spinner while loading). Given less height than
// its padding and content need (a Windows 95 title bar at a large text size),
// the padding above and below gives way first, so the text stays whole.
// While its editor has the keyboard focus and the window is used from the
// keyboard, the kit's focus ring goes round it.
class VeskTextFieldBox : public VeskWidget {
    Q_OBJECT
public:
    VeskTextFieldBox(QWidget *editor, TextFieldSize size, QWidget *parent = nullptr);

    void setPrefix(QWidget *prefix, std::optional<QSize> maxSize);
    void setSuffixText(const QString &text);
    void setSuffix(QWidget *suffix);
    void setLoading(bool loading, const QString &description);
    void setError(bool error);
    void setFieldEnabled(bool enabled);
    void setFocused(bool focused);

    bool isFocused() const { return focused_; }
    QWidget *spinner() const { return spinner_; }
    QColor borderColor() const;
    bool drawsBorder() const { return enabled_; }
    QColor fillColor() const;
    QMarginsF contentPadding() const;
    qreal radius() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // One line high at any width: a suffix text (a unit) would otherwise make
    // the row's height follow the width, and the field lower than one without.
    bool hasHeightForWidth() const override { return false; }
    std::optional<FocusShape> focusShape() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    void relayout();
    // The least height of the content, without the padding above and below.
    int contentMinimum() const;
    void fitPadding();

    QWidget *editor_;
    TextFieldSize size_;
    QHBoxLayout *row_;
    QWidget *prefix_ = nullptr;
    VeskTextView *suffixText_ = nullptr;
    QWidget *suffix_ = nullptr;
    QWidget *suffixBox_ = nullptr;
    QWidget *spinner_ = nullptr;
    bool error_ = false;
    bool enabled_ = true;
    bool focused_ = false;
};
