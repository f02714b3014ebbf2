#pragma once

#include "ui/widgets/core/VeskWidget.h"

// The tone of a status mark; the order is fixed by the colour table.
enum class VeskStatusTone { success, warning, error, info, neutral };

// A 7 px dot in the tone's colour; it grows with a text size over 100 %, as
// the kit's icons do.
class VeskStatusDot : public VeskWidget {
    Q_OBJECT
public:
    static constexpr qreal kSide = 7;

    explicit VeskStatusDot(VeskStatusTone tone, QWidget *parent = nullptr);
    void setTone(VeskStatusTone tone);
    static QColor toneColor(VeskStatusTone tone, const VeskColor &colors);
    // The dot's side at a text scale (a table's cells draw theirs at it too).
    static qreal side(qreal textScale) { return kSide * textScale; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    int pixels() const;
    VeskStatusTone tone_;
};
