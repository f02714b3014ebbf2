/*
 * Builds its column once, in the constructor: the label, then either the bare value or a row
 * holding the value and its copy button.
 */
#include "ui/widgets/core/VeskStackedDetail.h"

#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/core/VeskText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

VeskStackedDetail::VeskStackedDetail(const QString &label, const QString &value, std::optional<QString> copyValue,
                                     QWidget *parent)
    : QWidget(parent) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    col->addWidget(VeskText::secondary12(label));
    VeskTextOptions mono;
    mono.monospace = true;
    // An unset ellipsis would default to true in primary13.
    mono.ellipsis = false;
    auto *valueView = VeskText::primary13(value, mono);
    valueView->setObjectName(QStringLiteral("detailValue"));
    // This path leaves copy_ null, so callers of copyButton() must check it. An empty string still
    // counts as a copy value and gets a button.
    if (!copyValue) {
        col->addWidget(valueView);
        return;
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(valueView, 1, Qt::AlignBottom);
    copy_ = new CopyButton(*copyValue);
    // Several copy buttons stand in one panel: each says which value it copies.
    copy_->setAccessibleName(QStringLiteral("Copy ") + label);
    row->addWidget(copy_, 0, Qt::AlignBottom);
    col->addLayout(row);
}
