#pragma once

#include "ui/widgets/core/VeskWidget.h"

class QHBoxLayout;

// A box filled with `surface` and rounded with the look's corners: the place
// of a dragged card, the size dialog's selector.
class HomepageSurfaceBox : public VeskWidget {
    Q_OBJECT
public:
    using VeskWidget::VeskWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The header of the card library and the size dialog: the title in 20-point
// text filling the width and a small close button that closes the dialog
// holding `closes` without a value.
QHBoxLayout *homepageDialogHeader(const QString &title, QWidget *closes);
