/*
 * Hosts the parent-chain view model and gives it one scrolling tab, with the deposit and withdraw
 * cards, as the page's content.
 */
#include "ui/pages/parentchain/ParentChainPage.h"

#include "ui/pages/parentchain/TransferTab.h"
#include "ui/widgets/core/QtPage.h"

#include <QVBoxLayout>

ParentChainPage::ParentChainPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("parentChainPage"));
    // The tabs below read the model themselves (ViewModelWidget): the page only holds it.
    builder_ = hostModel<ParentChainTabViewModel>(this, {.build =
                                                             [this](ParentChainTabViewModel &) {
                                                                 // transfer_ stays null until this callback has run,
                                                                 // so transfer() has a widget to return only from
                                                                 // then on.
                                                                 transfer_ = new TransferTab;
                                                                 return new QtPage(transfer_);
                                                             },
                                                         .render = [](ParentChainTabViewModel &) {}});
}
