#pragma once

#include <QWidget>

// The heading of a help dialog, 25 px below what precedes it.
class QuestionTitle : public QWidget {
    Q_OBJECT
public:
    explicit QuestionTitle(const QString &text = QStringLiteral("What are deposits and withdrawals?"),
                           QWidget *parent = nullptr);
};
