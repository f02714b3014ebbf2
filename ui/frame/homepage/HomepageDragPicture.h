#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QPixmap>

// What follows the pointer while a card is dragged: the card as it looked,
// at the width it had, scaled by 1.04 about its centre, with rounded corners
// and a shadow (black at 35 %, 8 down, blur 24). It lies on the window's
// overlay and takes no pointer input.
class HomepageDragPicture : public VeskWidget {
    Q_OBJECT
public:
    static constexpr qreal kScale = 1.04;
    static constexpr int kShadowRoom = 40;

    HomepageDragPicture(const QPixmap &card, QWidget *parent = nullptr);

    // Places the card's own rectangle (before scaling) at `cardTopLeft` in
    // the parent's coordinates.
    void placeCard(QPoint cardTopLeft);
    QSize cardSize() const { return card_.deviceIndependentSize().toSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap card_;
};
