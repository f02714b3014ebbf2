#pragma once

#include "ui/widgets/core/VeskWidget.h"

class CopyButton;
class VeskSelectableTextView;

// One result of the messaging page: the text in monospace, wrapped and never
// cut off, full width on the card colour with rounded corners; selectable and
// copyable like any read-only text, with the kit's copy button beside it.
class MessageResultBox : public VeskWidget {
    Q_OBJECT
public:
    explicit MessageResultBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    VeskSelectableTextView *textView() const { return text_; }
    CopyButton *copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskSelectableTextView *text_;
    CopyButton *copy_;
};
