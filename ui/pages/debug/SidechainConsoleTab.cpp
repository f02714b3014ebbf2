/*
 * Fills the tab, without margins, with a DebugPanel around a new CLIConsoleView, and keeps a
 * pointer to that view for console() to hand out to callers.
 */
#include "ui/pages/debug/SidechainConsoleTab.h"

#include "ui/frame/console/CLIConsoleView.h"
#include "ui/pages/debug/DebugPanel.h"

#include <QVBoxLayout>

SidechainConsoleTab::SidechainConsoleTab(const QString &name, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sidechainConsoleTab"));
    console_ = new CLIConsoleView;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new DebugPanel(QStringLiteral("Debug Console"),
                                  QStringLiteral("Execute ") + name + QStringLiteral(" CLI commands"), {}, console_));
}
