#pragma once

#include "ui/widgets/core/VeskWidget.h"

// The rounded box of the muted background that holds a table or an
// information section in the Dorvane v2 look.
class DebugBox : public VeskWidget {
    Q_OBJECT
public:
    // padding: space between the box's edge and the content.
    explicit DebugBox(QWidget *content, int padding = 0, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
