#pragma once

#include <QList>
#include <Qt>

class QWidget;

// Tab follows the order widgets joined their window, so controls rebuilt
// later (a card's header or a row of buttons remade on a look switch) would
// jump to the end of the window's Tab order. A widget that rebuilt its
// children calls this to put the Tab stops inside it back right behind it:
// those inside `leading` first (a header built after the content it sits
// above), then the others in their order.
void veskTabInPlace(QWidget *container, const QList<QWidget *> &leading = {});

// The Tab stops inside `root` (itself excluded) in reading order: a
// container's stops before those of the next container; children in the
// order their layout reads (a column down, a row across, a grid row by row),
// then those placed by hand by where they are, top to bottom and left to
// right along a line. Hidden widgets and their children are left out; a
// widget whose focus goes to a proxy counts through that proxy.
QList<QWidget *> veskReadingOrder(QWidget *root);

// Reads the children of `container` that it places by hand (no layout of its
// own places them) in `order`, wherever they stand: a board that sets its
// cards out in columns is read a column down before the next, not line by
// line across the columns. Children left out of `order` follow by where they
// are. An empty list reads them all by place again.
void veskReadInOrder(QWidget *container, const QList<QWidget *> &order);

// Reads `widget` (with what it holds) after everything else inside
// `container`, one of its ancestors: a page's own action placed at the foot
// of one column ("Edit homepage") comes after the content of all columns.
void veskReadLastIn(QWidget *widget, QWidget *container);

// Puts the Tab stops of `window` into reading order in Qt's focus chain, so
// Tab and Shift+Tab follow what the window shows, whenever and in whatever
// order its pages were built. Cheap when the chain is in order already.
// The kit's focus tracker calls it before each Tab key a window gets.
void veskSortTabChain(QWidget *window);

// Gives the focus to the first Tab stop inside `root` that takes it (after an
// action removed the focused control: the page's first control after a
// rebuild). False when `root` holds none.
bool veskFocusFirstIn(QWidget *root, Qt::FocusReason reason = Qt::OtherFocusReason);

// Hands the focus from `from`, a control that stops taking it (disabled,
// busy), to the nearest control of its own part of the page: the stop before
// it (else after it) inside its closest container that holds another. False
// when none does below the window.
bool veskHandFocusOn(QWidget *from);
