/*
 * Frames a tab's title, subtitle, actions and content in one of two arrangements, chosen from the
 * theme style when the panel is built. The header arrangement sets subtitle_ and leaves card_
 * null, while the card arrangement does the reverse. setSubtitle and subtitle depend on that to
 * find the widget that shows the text.
 */
#include "ui/pages/debug/DebugPanel.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

bool DebugPanel::actionsInHeader(const QWidget *context) {
    return VeskTheme::of(context).style() == VeskThemeStyle::dorvaneV2;
}

DebugPanel::DebugPanel(const QString &title, const QString &subtitle, QList<QWidget *> actions, QWidget *content,
                       QWidget *parent, QWidget *lead)
    : QWidget(parent) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    if (actionsInHeader(this)) {
        col->setSpacing(12);
        auto *header = new QHBoxLayout;
        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        VeskTextOptions bold;
        bold.bold = true;
        titles->addWidget(VeskText::primary15(title, bold));
        subtitle_ = VeskText::secondary12(subtitle);
        titles->addWidget(subtitle_);
        // The titles' stretch of 1 takes the spare width, which pushes the actions to the right
        // edge.
        header->addLayout(titles, 1);
        header->setSpacing(12);
        for (QWidget *action : actions) header->addWidget(action, 0, Qt::AlignVCenter);
        col->addLayout(header);
        col->addWidget(content, 1);
        return;
    }
    // The actions go in a row at the right, above the content; the lead, if
    // any, takes the rest of that row at its left.
    QWidget *body = content;
    // With neither actions nor a lead, the content goes straight into the card and no empty row
    // with its spacing appears above it.
    if (!actions.isEmpty() || lead) {
        body = new QWidget;
        auto *inner = new QVBoxLayout(body);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(12);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // Either the lead or an empty stretch comes first with factor 1, so the actions end up at
        // the right in both cases.
        if (lead) row->addWidget(lead, 1, Qt::AlignVCenter);
        else row->addStretch(1);
        for (QWidget *action : actions) row->addWidget(action, 0, Qt::AlignVCenter);
        inner->addLayout(row);
        inner->addWidget(content, 1);
    }
    VeskCardOptions o;
    o.title = title;
    o.subtitle = subtitle;
    card_ = new VeskCard(body, o);
    col->addWidget(card_);
}

void DebugPanel::setSubtitle(const QString &subtitle) {
    if (subtitle_) subtitle_->setText(subtitle);
    if (card_) card_->setSubtitle(subtitle);
}

// The panel keeps no copy of the text: it comes from the header's label or from the card's
// options.
QString DebugPanel::subtitle() const {
    if (subtitle_) return subtitle_->text();
    return card_ ? card_->options().subtitle : QString();
}
