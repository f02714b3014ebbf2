#include "ui/routing/PlaceholderPage.h"

#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

namespace {

QWidget *nameBody(const QString &name) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    column->addWidget(VeskText::primary24(name, centred));
    column->addStretch(1);
    return body;
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString &pageName, QWidget *parent)
    : VeskScaffold(nameBody(pageName), &VeskColor::background, nullptr, parent), pageName_(pageName) {
    setObjectName(pageName);
    setAccessibleName(pageName);
}
