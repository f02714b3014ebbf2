#pragma once

#include "ui/widgets/core/VeskWidget.h"

// The "Close" row at the bottom of a simple dialog. The Dorvane v2 look shows
// none: the card's × is the way out there.
class DialogButtons : public VeskWidget {
    Q_OBJECT
public:
    explicit DialogButtons(QWidget *parent = nullptr);
    QWidget *closeButton() const { return close_; }

protected:
    void themeChanged() override;

private:
    void build();
    QWidget *close_ = nullptr;
};
