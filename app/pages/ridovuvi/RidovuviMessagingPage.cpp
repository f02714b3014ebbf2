#include "app/pages/ridovuvi/RidovuviMessagingPage.h"

#include "app/pages/ridovuvi/RidovuviMessagingViewModel.h"
#include "ui/pages/messaging/MessagingView.h"

#include <QVBoxLayout>

RidovuviMessagingPage::RidovuviMessagingPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ridovuviMessagingPage"));
    // Made before the view, so it goes first when the page does: the view
    // never asks a model that is gone.
    model_ = new RidovuviMessagingViewModel(this);
    RidovuviMessagingViewModel *m = model_;
    view_ = new MessagingView(
        QStringLiteral("Velmora"), [m](const QString &text) { return m->resolveKey(text); },
        [m](QString msg, QString key) { return m->encrypt(std::move(msg), std::move(key)); },
        [m](QString ciphertext, QString key) { return m->decrypt(std::move(ciphertext), std::move(key)); });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view_);
    // A registry that arrives after the typing still shows the match.
    connect(model_, &ChangeNotifier::changed, view_, &MessagingView::refresh);
}

RidovuviMessagingPage::~RidovuviMessagingPage() { model_->dispose(); }
