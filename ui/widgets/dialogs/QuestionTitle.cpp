/*
 * Holds one heading label, its distance from the widget above kept as a layout margin.
 */
#include "ui/widgets/dialogs/QuestionTitle.h"

#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

QuestionTitle::QuestionTitle(const QString &text, QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 25, 0, 0);
    l->addWidget(VeskText::primary20(text));
}
