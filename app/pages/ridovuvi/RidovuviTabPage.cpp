#include "app/pages/ridovuvi/RidovuviTabPage.h"

#include "app/pages/ridovuvi/ReceiveVelmoraTab.h"
#include "app/pages/ridovuvi/RegisterVelmoraTab.h"
#include "app/pages/ridovuvi/SendVelmoraTab.h"
#include "app/pages/ridovuvi/VelmoraAssetsCard.h"
#include "app/pages/ridovuvi/VelmoraDetailsPanel.h"
#include "core/utils/Async.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/core/QtPage.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

RidovuviTabPage::RidovuviTabPage(QWidget *parent) : TabPage(QStringLiteral("ridovuviTabPage"), parent) {
    bind(&RidovuviTabPage::build, &RidovuviTabPage::refresh);
}

QWidget *RidovuviTabPage::build(RidovuviViewModel &model) {
    myAssets_ = new VelmoraAssetsCard(VelmoraTableModel::Kind::myAssets, model);
    send_ = new SendVelmoraTab(model);
    receive_ = new ReceiveVelmoraTab(model);
    allAssets_ = new VelmoraAssetsCard(VelmoraTableModel::Kind::allAssets, model);
    register_ = new RegisterVelmoraTab(model);
    const QList<TabItem> items = {
        {QStringLiteral("My Assets"), myAssets_}, {QStringLiteral("Send"), send_},
        {QStringLiteral("Receive"), receive_},    {QStringLiteral("All Assets"), allAssets_},
        {QStringLiteral("Register"), register_},
    };
    tabs_ = new InlineTabBar(items, [this](int index) { tabChanged(index); });
    tabs_->setObjectName(QStringLiteral("ridovuviTabs"));
    auto *body = new QWidget;
    row_ = new QHBoxLayout(body);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(12);
    row_->addWidget(tabs_, 1);
    return new QtPage(body);
}

void RidovuviTabPage::refresh(RidovuviViewModel &model) {
    // One pass over the registry per render for each list.
    const VelmoraRows mine = model.myEntries();
    myAssets_->refresh(model.myEntriesMatching());
    allAssets_->refresh(model.entries());
    send_->refresh(mine);
    receive_->refresh();
    register_->refresh();

    const std::optional<VelmoraEntry> &selected = model.selectedEntry();
    if (selected == shownDetails_) return;
    shownDetails_ = selected;
    // Its own close button may be what got here: the old panel goes later.
    if (details_) {
        details_->hide();
        details_->deleteLater();
    }
    details_ = nullptr;
    if (!selected) return;
    QPointer<RidovuviViewModel> m(&model);
    details_ = new VelmoraDetailsPanel(*selected, [m] {
        if (m) m->closeDetails();
    });
    row_->addWidget(details_, 0);
}

void RidovuviTabPage::tabChanged(int index) {
    RidovuviViewModel &m = model();
    const int previous = currentTab_;
    currentTab_ = index;
    m.closeDetails();
    if (previous == sendTab && index != sendTab) m.resetSendForm();
    if (index == receiveTab) detach(m.loadAddress(), QStringLiteral("RidovuviViewModel.loadAddress"));
}
