#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

class QVBoxLayout;

// The scrolling body of a settings section: its groups in a column (at most
// 820 px wide in Dorvane v2, 760 elsewhere) with room below.
class VeskSettingsBody : public VeskWidget {
    Q_OBJECT
public:
    VeskSettingsBody(const QList<QWidget *> &children, int bottomPadding = 0, QWidget *parent = nullptr);

protected:
    void themeChanged() override;

private:
    void applyLook();
    QWidget *column_;
    QVBoxLayout *columnLayout_;
    int bottomPadding_;
};
