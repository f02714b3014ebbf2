#pragma once

#include "ui/widgets/components/VeskStatusDot.h"

// A pill with a status dot and its text: the state of a transaction, auction,
// block or mining slot.
class VeskStatusPill : public VeskWidget {
    Q_OBJECT
public:
    VeskStatusPill(const QString &text, VeskStatusTone tone, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
