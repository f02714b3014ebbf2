/*
 * Builds a body with a centred column of labels first and hands it to the scaffold, which is why
 * the public constructor delegates to the private one.
 */
#include "ui/routing/PlaceholderPage.h"

#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

namespace {

QWidget *nameBody(const QString &name, const QString &detail) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    column->addWidget(VeskText::primary24(name, centred));
    if (!detail.isEmpty()) column->addWidget(VeskText::secondary13(detail, centred));
    column->addStretch(1);
    return body;
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString &pageName, const QString &detail, QWidget *parent)
    : PlaceholderPage(nameBody(pageName, detail), pageName, detail, parent) {}

PlaceholderPage::PlaceholderPage(QWidget *body, const QString &pageName, const QString &detail, QWidget *parent)
    : VeskScaffold(body, &VeskColor::background, nullptr, parent), pageName_(pageName), detail_(detail) {
    setObjectName(pageName);
    setAccessibleName(pageName);
}

void PlaceholderPage::addDetail(QWidget *part) {
    // The cast relies on nameBody having given the body a QVBoxLayout. With a name and a detail
    // the column holds four items, stretches included, so the first part goes in at index 3 and
    // the next at 4.
    auto *column = static_cast<QVBoxLayout *>(body()->layout());
    // Above the closing stretch.
    column->insertWidget(column->count() - 1, part, 0, Qt::AlignHCenter);
}
