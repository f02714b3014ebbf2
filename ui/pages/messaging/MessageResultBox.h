#pragma once

#include "ui/widgets/core/VeskWidget.h"

class VeskTextView;

// One result of the messaging page: the text in monospace, wrapped anywhere
// and never cut off, full width on the card colour with rounded corners.
class MessageResultBox : public VeskWidget {
    Q_OBJECT
public:
    explicit MessageResultBox(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    VeskTextView *textView() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskTextView *text_;
};
