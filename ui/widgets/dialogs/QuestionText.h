#pragma once

#include <QWidget>

// One paragraph of a help dialog, 8 px below what precedes it.
class QuestionText : public QWidget {
    Q_OBJECT
public:
    explicit QuestionText(const QString &text, QWidget *parent = nullptr);
};
