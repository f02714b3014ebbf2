/*
 * Keeps the content centred by giving it a stretch of 100 against 1 on either side until its
 * maximum width caps it.
 */
#include "ui/pages/wallet/CentredColumn.h"

#include "ui/widgets/core/VeskScrollArea.h"

#include <QHBoxLayout>

QWidget *centredScrollColumn(QWidget *content, int width) {
    content->setMaximumWidth(width);
    auto *centred = new QWidget;
    auto *centre = new QHBoxLayout(centred);
    centre->setContentsMargins(16, 0, 16, 24);
    centre->addStretch(1);
    centre->addWidget(content, 100);
    centre->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setContent(centred);
    return scroll;
}
