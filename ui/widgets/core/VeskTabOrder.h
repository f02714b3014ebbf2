#pragma once

#include <QList>

class QWidget;

// Tab follows the order widgets joined their window, so controls rebuilt
// later (a card's header or a row of buttons remade on a look switch) would
// jump to the end of the window's Tab order. A widget that rebuilt its
// children calls this to put the Tab stops inside it back right behind it:
// those inside `leading` first (a header built after the content it sits
// above), then the others in their order.
void veskTabInPlace(QWidget *container, const QList<QWidget *> &leading = {});
