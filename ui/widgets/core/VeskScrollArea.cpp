#include "ui/widgets/core/VeskScrollArea.h"

#include "ui/widgets/core/VeskScrollBar.h"

VeskScrollArea::VeskScrollArea(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // Only a frame for its content: Tab goes to the controls inside, not to it.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    useKitScrollBars(this);
}

void VeskScrollArea::setContent(QWidget *content) {
    setWidget(content);
    content->setAutoFillBackground(false);
}

void VeskScrollArea::useKitScrollBars(QAbstractScrollArea *area) {
    area->setVerticalScrollBar(new VeskScrollBar(Qt::Vertical));
    area->setHorizontalScrollBar(new VeskScrollBar(Qt::Horizontal));
}
