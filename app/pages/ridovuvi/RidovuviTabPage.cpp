/*
 * Joins five tabs and a details panel over one view model. build creates the tabs once, and
 * refresh pushes the model's rows and state into them and replaces the panel when the selection
 * differs. tabChanged does the work tied to entering or leaving a tab: closing the details,
 * emptying the send form and asking for a receive address.
 */
#include "app/pages/ridovuvi/RidovuviTabPage.h"

#include "app/pages/ridovuvi/ReceiveVelmoraTab.h"
#include "app/pages/ridovuvi/RegisterVelmoraTab.h"
#include "app/pages/ridovuvi/SendVelmoraTab.h"
#include "app/pages/ridovuvi/VelmoraAssetsCard.h"
#include "app/pages/ridovuvi/VelmoraDetailsPanel.h"
#include "core/utils/Async.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskPanelRow.h"
#include "ui/widgets/containers/VeskTable.h"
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
    // The order must match the Tab enum, because tabChanged compares the bar's index with sendTab
    // and receiveTab.
    const QList<TabItem> items = {
        {QStringLiteral("My Assets"), myAssets_}, {QStringLiteral("Send"), send_},
        {QStringLiteral("Receive"), receive_},    {QStringLiteral("All Assets"), allAssets_},
        {QStringLiteral("Register"), register_},
    };
    tabs_ = new InlineTabBar(items, [this](int index) { tabChanged(index); });
    tabs_->setObjectName(QStringLiteral("ridovuviTabs"));
    row_ = new VeskPanelRow(tabs_, [this](int tabsWidth) {
        // The asset list shown keeps every column in view beside the details.
        for (VelmoraAssetsCard *card : {myAssets_, allAssets_}) {
            VeskTable *table = card->table();
            if (!table->isVisibleTo(this)) continue;
            // The width the table's surroundings take up: with tabs of 900 px and a viewport of
            // 860, around is 40, so a table needing 700 fits from 740 px on. Before the first
            // layout the widths are 0 and nothing is added.
            const int around =
                tabs_->width() > 0 && table->viewport()->width() > 0 ? tabs_->width() - table->viewport()->width() : 0;
            const VeskCard *frame = card->findChild<VeskCard *>();
            const int header = frame ? frame->headerLeastWidth() + (tabs_->width() - frame->width()) : 0;
            return header <= tabsWidth && table->leastWidth() + around <= tabsWidth;
        }
        return true;
    });
    row_->setFillsViewBeside(true);
    return new QtPage(row_, nullptr, true);
}

void RidovuviTabPage::refresh(RidovuviViewModel &model) {
    // One pass over the registry per render for each list.
    const VelmoraRows mine = model.myEntries();
    myAssets_->refresh(model.myEntriesMatching());
    allAssets_->refresh(model.entries());
    send_->refresh(mine);
    receive_->refresh();
    register_->refresh();
    // New rows may need more room than the tabs have beside the details.
    row_->rearrange();

    const std::optional<VelmoraEntry> &selected = model.selectedEntry();
    // Compared by value, so renders with an unchanged selection leave the open panel and its state
    // alone.
    if (selected == shownDetails_) return;
    shownDetails_ = selected;
    // Its own close button may be what got here: the old panel goes later.
    if (details_) {
        details_->hide();
        details_->deleteLater();
    }
    details_ = nullptr;
    if (!selected) return;
    // The panel is deleted late and might outlast the model, so its close callback tests a guarded
    // pointer.
    QPointer<RidovuviViewModel> m(&model);
    details_ = new VelmoraDetailsPanel(*selected, [m] {
        if (m) m->closeDetails();
    });
    row_->addPanel(details_);
}

void RidovuviTabPage::tabChanged(int index) {
    RidovuviViewModel &m = model();
    const int previous = currentTab_;
    currentTab_ = index;
    m.closeDetails();
    // Runs when Send is left, not when it is entered, so coming back finds an empty form.
    if (previous == sendTab && index != sendTab) m.resetSendForm();
    // Entering Receive asks for a new address each time; the task is detached, as this callback
    // cannot await it.
    if (index == receiveTab) detach(m.loadAddress(), QStringLiteral("RidovuviViewModel.loadAddress"));
    row_->rearrange();
}
