#include "ui/pages/home/SidechainHomepagePage.h"

#include "ui/routing/PlaceholderPage.h"

SidechainHomepagePage::SidechainHomepagePage(QWidget *parent)
    : QtPage(new PlaceholderPage(QStringLiteral("Dashboard")), parent) {
    setObjectName(QStringLiteral("SidechainHomepagePage"));
    setAccessibleName(QStringLiteral("Home"));
}
