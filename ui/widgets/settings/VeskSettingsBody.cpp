/*
 * Puts the given widgets in a column inside a scroll area and caps the column's width by theme.
 * The constructor builds the nesting once; applyLook sets only the cap and the spacing, and runs
 * again on each theme change.
 */
#include "ui/widgets/settings/VeskSettingsBody.h"

#include "ui/widgets/core/VeskScrollArea.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

VeskSettingsBody::VeskSettingsBody(const QList<QWidget *> &children, int bottomPadding, QWidget *parent)
    : VeskWidget(parent), column_(new QWidget), columnLayout_(new QVBoxLayout(column_)), bottomPadding_(bottomPadding) {
    setObjectName(QStringLiteral("veskSettingsBody"));
    for (QWidget *c : children) columnLayout_->addWidget(c);
    // Takes up spare height, so the groups stay packed at the top.
    columnLayout_->addStretch(1);
    auto *holder = new QWidget;
    auto *hl = new QVBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, bottomPadding_);
    hl->setSpacing(0);
    // In a row rather than aligned: the view asks the content's height at
    // the view's width, and only a row hands the column its capped width.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // The column grows first, up to its maximum, and the empty stretch gets the rest: of 1000 px
    // in Dorvane v2, 820 go to the column and 180 stay blank.
    row->addWidget(column_, 1);
    row->addStretch(0);
    hl->addLayout(row);
    hl->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setContent(holder);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(scroll);
    applyLook();
}

void VeskSettingsBody::applyLook() {
    const bool d = theme().style() == VeskThemeStyle::dorvaneV2;
    column_->setMaximumWidth(d ? 820 : 760);
    column_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(d ? 16 : 20);
}

void VeskSettingsBody::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}
