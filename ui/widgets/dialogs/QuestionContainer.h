#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

// A help dialog's body: a callout-coloured panel (at most 540 × 540, scrolling)
// with the category chip, the question and its paragraphs, and a "Close"
// button.
class QuestionContainer : public VeskWidget {
    Q_OBJECT
public:
    QuestionContainer(const QString &category, const QList<QWidget *> &children, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *inner_;
};
