#pragma once

#include "ui/widgets/core/VeskWidget.h"

// The tone of a status mark; the order is fixed by the colour table.
enum class VeskStatusTone { success, warning, error, info, neutral };

// A 7 px dot in the tone's colour.
class VeskStatusDot : public VeskWidget {
    Q_OBJECT
public:
    explicit VeskStatusDot(VeskStatusTone tone, QWidget *parent = nullptr);
    void setTone(VeskStatusTone tone);
    static QColor toneColor(VeskStatusTone tone, const VeskColor &colors);
    QSize sizeHint() const override { return QSize(7, 7); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VeskStatusTone tone_;
};
