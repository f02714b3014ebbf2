#pragma once

#include <QWidget>

// A figure: a bold secondary label above its value.
class VeskStat : public QWidget {
    Q_OBJECT
public:
    VeskStat(const QString &label, const QString &value, QWidget *parent = nullptr);
};
