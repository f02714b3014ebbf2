/*
 * Builds the frame around the debug tabs and keeps one tab alive at a time. build() makes either
 * segments above a single shared host or a tab bar with one host per tab, then opens the selected
 * tab. A choice in the control and a call of select() both end in selectTab(), which empties the
 * hosts before it fills one. selected_ outlives the frame, so a rebuild returns to the same tab.
 */
#include "ui/pages/debug/SidechainDebugWindow.h"

#include "ui/pages/debug/SidechainConsoleTab.h"
#include "ui/pages/debug/SidechainInfoTab.h"
#include "ui/pages/debug/SidechainPeersTab.h"
#include "ui/pages/debug/SidechainProcessesTab.h"
#include "ui/pages/debug/SidechainRPCMethodsTab.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/core/VeskThemeWatcher.h"

#include <QVBoxLayout>

namespace {
// Matched with kTabs by position, so both lists must change together.
const VeskSvgAsset kIcons[] = {VeskSvgAsset::iconInfo, VeskSvgAsset::iconTools, VeskSvgAsset::iconTerminal,
                               VeskSvgAsset::iconPeers, VeskSvgAsset::iconNetwork};

QWidget *emptyHost(int top) {
    auto *host = new QWidget;
    auto *l = new QVBoxLayout(host);
    l->setContentsMargins(0, top, 0, 0);
    return host;
}
} // namespace

SidechainDebugWindow::SidechainDebugWindow(QString name, QWidget *parent) : QWidget(parent), name_(std::move(name)) {
    setObjectName(QStringLiteral("sidechainDebugWindow"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    // Rebuilds only when the style changes to or from Dorvane v2; other theme changes leave the
    // open tab and its state alone.
    watcher_ = new VeskThemeWatcher(this, [this] {
        if ((watcher_->data().style() == VeskThemeStyle::dorvaneV2) != segmented_) build();
    });
    build();
}

void SidechainDebugWindow::build() {
    segmented_ = watcher_->data().style() == VeskThemeStyle::dorvaneV2;
    // Null on the first call, where the delete does nothing. Later the hosts and controls belong
    // to the old frame, so their pointers are dropped here too.
    delete frame_;
    hosts_.clear();
    segments_ = nullptr;
    tabs_ = nullptr;
    if (segmented_) {
        frame_ = new QWidget;
        auto *col = new QVBoxLayout(frame_);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        segments_ = new VeskSegments(kTabs, selected_, [this](int index) { selectTab(index); });
        segments_->setObjectName(QStringLiteral("debugSegments"));
        segments_->setKind(VeskSegments::Kind::sections);
        segments_->setAccessibleName(QStringLiteral("Debug Window"));
        col->addWidget(segments_, 0, Qt::AlignLeft);
        // One place below the segments holds whichever tab is open.
        hosts_.append(emptyHost(0));
        col->addWidget(hosts_[0], 1);
    } else {
        QList<TabItem> items;
        for (int i = 0; i < kTabs.size(); ++i) {
            hosts_.append(emptyHost(16));
            items.append(TabItem(kTabs[i], hosts_[i], kIcons[i]));
        }
        tabs_ = new InlineTabBar(items, [this](int index) { selectTab(index); });
        tabs_->setObjectName(QStringLiteral("debugTabs"));
        frame_ = new VeskCard(tabs_);
    }
    layout()->addWidget(frame_);
    if (tabs_ && selected_ != 0) tabs_->setIndex(selected_); // reports the index, which opens the tab
    else selectTab(selected_);
}

void SidechainDebugWindow::select(int index) {
    if (index < 0 || index >= kTabs.size()) return;
    if (segments_) segments_->setSelectedIndex(index);
    // The bar opens the tab through its callback; the segments need the direct call.
    if (tabs_) tabs_->setIndex(index);
    else selectTab(index);
}

void SidechainDebugWindow::selectTab(int index) {
    selected_ = index;
    // A tapped segment only reports its index: the switch lights it here.
    if (segments_ && segments_->selectedIndex() != index) segments_->setSelectedIndex(index);
    for (QWidget *host : hosts_) {
        // A layout item does not own its widget, so both are deleted.
        while (QLayoutItem *item = host->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    QWidget *tab = nullptr;
    // The cases follow the order of kTabs; index 4 falls to the default.
    switch (index) {
    case 0: tab = new SidechainInfoTab(name_); break;
    case 1: tab = new SidechainProcessesTab; break;
    case 2: tab = new SidechainConsoleTab(name_); break;
    case 3: tab = new SidechainPeersTab; break;
    default: tab = new SidechainRPCMethodsTab; break;
    }
    hosts_[segmented_ ? 0 : index]->layout()->addWidget(tab);
}
