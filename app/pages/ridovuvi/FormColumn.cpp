/*
 * Places one form widget at the top left of a scroll area, no wider than kMaxWidth, with a stretch
 * taking the spare height below.
 */
#include "app/pages/ridovuvi/FormColumn.h"

#include <QVBoxLayout>

FormColumn::FormColumn(QWidget *child, QWidget *parent) : VeskScrollArea(parent) {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    child->setMaximumWidth(kMaxWidth);
    col->addWidget(child, 0, Qt::AlignTop | Qt::AlignLeft);
    col->addStretch(1);
    setWidgetResizable(true);
    setContent(content);
}
