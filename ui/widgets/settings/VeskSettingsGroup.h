#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

class VeskSettingsRow;

// A titled group of settings rows in a box, with a divider line between every
// two rows.
class VeskSettingsGroup : public VeskWidget {
    Q_OBJECT
public:
    VeskSettingsGroup(const QString &title, const QString &description, const QList<QWidget *> &rows,
                      QWidget *parent = nullptr);
    int dividerCount() const { return dividers_; }

private:
    int dividers_ = 0;
};
