#pragma once

#include <QWidget>

// A bulleted line of secondary text, wrapping under itself.
class BulletPoint : public QWidget {
    Q_OBJECT
public:
    explicit BulletPoint(const QString &text, QWidget *parent = nullptr);
};
