#pragma once

#include <QScrollArea>

// A frameless vertical scroll view with the kit's scroll bars whose viewport
// and content stay transparent, so whatever paints behind it (a card, a
// dialog's rounded panel) shows through. QScrollArea::setWidget turns the
// content's background fill on; setContent turns it off again.
class VeskScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit VeskScrollArea(QWidget *parent = nullptr);

    void setContent(QWidget *content);
    // Gives any scroll view the kit's scroll bars.
    static void useKitScrollBars(QAbstractScrollArea *area);
};
