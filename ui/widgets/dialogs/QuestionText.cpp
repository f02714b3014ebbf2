/*
 * Holds one paragraph label, with the gap above it built into the layout's top margin.
 */
#include "ui/widgets/dialogs/QuestionText.h"

#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

QuestionText::QuestionText(const QString &text, QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 8, 0, 0);
    VeskTextOptions o;
    // A paragraph must stay readable in full.
    o.ellipsis = false;
    auto *t = VeskText::primary13(text, o);
    t->setObjectName(QStringLiteral("questionText"));
    l->addWidget(t);
}
