#pragma once

#include "ui/widgets/core/VeskWidget.h"

// An entry of a menu panel; the panel sizes itself from the entries' widths.
class VeskMenuEntity : public VeskWidget {
    Q_OBJECT
public:
    using VeskWidget::VeskWidget;
    virtual qreal entityWidth() const = 0;
};
