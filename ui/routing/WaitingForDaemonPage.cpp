#include "ui/routing/WaitingForDaemonPage.h"

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QVBoxLayout>

namespace {

std::pair<QWidget *, VeskTextView *> waitingBody() {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    column->addStretch(1);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    auto *title = VeskText::primary20(WaitingForDaemonPage::kTitle, centred);
    title->setObjectName(QStringLiteral("waitingForDaemonTitle"));
    title->setAccessibleRole(QAccessible::Heading);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(new VeskCircularProgressIndicator, 0, Qt::AlignHCenter);
    VeskTextOptions wrapped = centred;
    wrapped.maxLines = 6;
    auto *error = VeskText::secondary13(QString(), wrapped);
    error->setObjectName(QStringLiteral("waitingForDaemonError"));
    column->addWidget(error);
    column->addStretch(1);
    return {body, error};
}

} // namespace

WaitingForDaemonPage::WaitingForDaemonPage(QWidget *parent) : WaitingForDaemonPage(waitingBody(), parent) {}

WaitingForDaemonPage::WaitingForDaemonPage(std::pair<QWidget *, VeskTextView *> parts, QWidget *parent)
    : VeskScaffold(parts.first, &VeskColor::background, nullptr, parent), error_(parts.second) {
    setObjectName(QStringLiteral("waitingForDaemonPage"));
    setAccessibleName(kTitle);
    error_->setVisible(false);
}

void WaitingForDaemonPage::setError(const QString &error) {
    error_->setText(error);
    error_->setVisible(!error.isEmpty());
    VeskAccessible::setDescription(this, error);
}

QString WaitingForDaemonPage::error() const { return error_->text(); }
