#include "app/pages/assetparts/FormColumn.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

FormColumn::FormColumn(QWidget *child, int maxWidth, QWidget *parent) : VeskScrollArea(parent) {
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    // The form grows with the window up to its width; the rest stays empty at the right.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    child->setMaximumWidth(maxWidth);
    row->addWidget(child, 1, Qt::AlignTop);
    row->addStretch(0);
    col->addLayout(row);
    col->addStretch(1);
    setWidgetResizable(true);
    setContent(content);
}
