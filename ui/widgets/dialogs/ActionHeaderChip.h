#pragma once

#include "ui/widgets/core/VeskWidget.h"

// A small secondary label on a chip (the help dialog's category).
class ActionHeaderChip : public VeskWidget {
    Q_OBJECT
public:
    explicit ActionHeaderChip(const QString &label, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
