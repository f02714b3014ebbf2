/*
 * Stacks a title and a group of detail lines into a widget without a parent, which the caller has
 * to take over.
 */
#include "app/pages/assetparts/EntryDetailsBody.h"

#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QVBoxLayout>

QWidget *entryDetailsBody(const QString &name, const QString &nameId, const QList<QWidget *> &lines) {
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto *title = VeskText::primary24(name);
    title->setObjectName(nameId);
    col->addWidget(title);
    col->addWidget(new VeskDetailGroup(lines, VeskDetailFill::sunken));
    // Takes the spare height, so the title and the group stay together at the top.
    col->addStretch(1);
    return body;
}
