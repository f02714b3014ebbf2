#pragma once

#include "app/pages/ridovuvi/RidovuviViewModel.h"
#include "ui/viewmodels/TabPage.h"

#include <QWidget>

class InlineTabBar;
class VeskPanelRow;
class ReceiveVelmoraTab;
class RegisterVelmoraTab;
class SendVelmoraTab;
class VelmoraAssetsCard;
class VelmoraDetailsPanel;

// The Ridovuvi tab of the home page: five inline tabs (My Assets, Send,
// Receive, All Assets, Register) over one view model, and the details panel
// of the selected registry entry beside them. The widgets are built once;
// each render writes the model's values into them, so focus, selection,
// scroll position and typed text survive every refresh.
class RidovuviTabPage : public TabPage<RidovuviViewModel> {
    Q_OBJECT
public:
    enum Tab { myAssetsTab = 0, sendTab, receiveTab, allAssetsTab, registerTab };

    explicit RidovuviTabPage(QWidget *parent = nullptr);

    InlineTabBar *tabs() const { return tabs_; }
    VelmoraAssetsCard *myAssets() const { return myAssets_; }
    SendVelmoraTab *send() const { return send_; }
    ReceiveVelmoraTab *receive() const { return receive_; }
    VelmoraAssetsCard *allAssets() const { return allAssets_; }
    RegisterVelmoraTab *registration() const { return register_; }
    // The open details panel, or null.
    VelmoraDetailsPanel *detailsPanel() const { return details_; }

private:
    QWidget *build(RidovuviViewModel &model);
    void refresh(RidovuviViewModel &model);
    void tabChanged(int index);

    InlineTabBar *tabs_ = nullptr;
    VelmoraAssetsCard *myAssets_ = nullptr;
    SendVelmoraTab *send_ = nullptr;
    ReceiveVelmoraTab *receive_ = nullptr;
    VelmoraAssetsCard *allAssets_ = nullptr;
    RegisterVelmoraTab *register_ = nullptr;
    VeskPanelRow *row_ = nullptr;
    VelmoraDetailsPanel *details_ = nullptr;
    std::optional<VelmoraEntry> shownDetails_;
    int currentTab_ = myAssetsTab;
};
