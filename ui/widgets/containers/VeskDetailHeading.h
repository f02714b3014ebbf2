#pragma once

#include <QWidget>

// A heading in a detail group, with an optional note beside it.
class VeskDetailHeading : public QWidget {
    Q_OBJECT
public:
    explicit VeskDetailHeading(const QString &title, const QString &note = QString(), QWidget *parent = nullptr);
};
