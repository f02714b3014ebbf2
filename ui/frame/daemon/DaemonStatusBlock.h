#pragma once

#include <QWidget>

class VeskButton;
class VeskTextView;

// A daemon card's status line: at most three lines in a box of three line
// heights, cut with an ellipsis, with "Show more" to read it all ("Show
// less" folds it again); the whole text in a tooltip.
class DaemonStatusBlock : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonColumn = 96;

    explicit DaemonStatusBlock(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return text_; }
    bool isExpanded() const { return expanded_; }
    // The text needs more than three lines in the block's width.
    bool isLong() const;
    VeskTextView *textView() const { return view_; }
    VeskButton *toggle() const { return toggle_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();

    QString text_;
    bool expanded_ = false;
    VeskTextView *view_;
    VeskButton *toggle_;
};
