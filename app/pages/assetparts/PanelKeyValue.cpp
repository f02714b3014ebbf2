/*
 * Shows a value above its label, of which only the value can change later.
 */
#include "app/pages/assetparts/PanelKeyValue.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QVBoxLayout>

PanelKeyValue::PanelKeyValue(const QString &value, const QString &label, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panelKeyValue"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    VeskTextOptions left;
    left.align = Qt::AlignLeft;
    value_ = VeskText::primary24(value, left);
    col->addWidget(value_);
    // No pointer to the label is kept, as it stays the same for the widget's life.
    col->addWidget(VeskText::secondary13(label, left));
}

void PanelKeyValue::setValue(const QString &value) { value_->setText(value); }

// Read back from the view, so there is no second copy to keep in step.
QString PanelKeyValue::value() const { return value_->text(); }
