/*
 * Builds the three panels into one row widget that starts without a parent, moving the callbacks
 * and the option list out of the spec. The layout makes the row the panels' parent, so they are
 * deleted with it.
 */
#include "ui/pages/configeditors/ConfigEditorPanels.h"

#include "ui/pages/configeditors/DiffPanel.h"
#include "ui/pages/configeditors/OptionBrowser.h"
#include "ui/pages/configeditors/VerticalRule.h"
#include "ui/pages/configeditors/WorkingTextPanel.h"

#include <QHBoxLayout>

ConfigEditorPanels::ConfigEditorPanels(Spec spec) {
    row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    text = new WorkingTextPanel(QStringLiteral("Your Changes"), spec.textHint, std::move(spec.onText));
    diff = new DiffPanel;
    browser = new OptionBrowser(std::move(spec.options), spec.noMatch, std::move(spec.onValue), std::move(spec.browse));
    browser->setFixedWidth(350);
    // The text and the diff share equally what the fixed-width browser leaves.
    l->addWidget(text, 1);
    l->addWidget(new VerticalRule);
    l->addWidget(diff, 1);
    l->addWidget(new VerticalRule);
    l->addWidget(browser);
}
