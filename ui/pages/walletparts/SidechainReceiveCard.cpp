/*
 * Shows the sidechain address in a copy field inside a titled card of fixed height. The
 * constructor hands build and refresh to hostModel; refresh writes into the widgets that build
 * creates, so build has to run first. Address and error are set independently of each other on
 * every refresh.
 */
#include "ui/pages/walletparts/SidechainReceiveCard.h"

#include "core/utils/Logger.h"
#include "core/utils/StartupMarks.h"
#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/containers/VeskCard.h"

#include <QVBoxLayout>

SidechainReceiveCard::SidechainReceiveCard(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("receiveCard"));
    builder_ = hostModel<OverviewTabViewModel>(this, {.build = [this](OverviewTabViewModel &) { return build(); },
                                                      .render = [this](OverviewTabViewModel &m) { refresh(m); }});
}

QWidget *SidechainReceiveCard::build() {
    address_ = new AddressCopyField(QStringLiteral("Receive address"));
    address_->setObjectName(QStringLiteral("receiveAddress"));
    // At a large text size the 150 px card has no room to wrap the address.
    address_->elideInMiddle();
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(address_);
    // The stretch takes the height left over, which keeps the field at the top of the card.
    col->addStretch(1);
    VeskCardOptions o;
    o.title = QStringLiteral("Receive on Sidechain");
    o.titleOnOneLine = true;
    card_ = new VeskCard(body, o);
    card_->setFixedHeight(kHeight);
    return card_;
}

void SidechainReceiveCard::refresh(OverviewTabViewModel &model) {
    address_->showAddress(model.receiveAddress(), QStringLiteral("Waiting for velmoras to boot..."));
    card_->setErrorText(model.receiveError());
    // Once per process: with the balance card's line it tells when the home page became usable.
    static bool told = false;
    // Neither a missing nor an empty address counts, so the line waits for the first refresh that
    // has one to show.
    if (model.receiveAddress() && !model.receiveAddress()->isEmpty() && !told) {
        told = true;
        Logger::fromLocator()->d(QStringLiteral("SidechainReceiveCard: first address shown") + StartupMarks::stamp());
    }
}
