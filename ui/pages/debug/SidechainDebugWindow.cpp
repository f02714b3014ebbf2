#include "ui/pages/debug/SidechainDebugWindow.h"

#include "ui/pages/debug/SidechainConsoleTab.h"
#include "ui/pages/debug/SidechainInfoTab.h"
#include "ui/pages/debug/SidechainPeersTab.h"
#include "ui/pages/debug/SidechainProcessesTab.h"
#include "ui/pages/debug/SidechainRPCMethodsTab.h"
#include "ui/widgets/containers/InlineTabBar.h"

#include <QVBoxLayout>

SidechainDebugWindow::SidechainDebugWindow(QString name, QWidget *parent) : QWidget(parent), name_(std::move(name)) {
    setObjectName(QStringLiteral("sidechainDebugWindow"));
    QList<TabItem> items;
    for (const char *label : {"Information", "Processes", "Console", "Peers", "RPC Methods"}) {
        auto *host = new QWidget;
        auto *l = new QVBoxLayout(host);
        l->setContentsMargins(0, 16, 0, 0);
        hosts_.append(host);
        items.append(TabItem(QString::fromLatin1(label), host));
    }
    tabs_ = new InlineTabBar(items, [this](int index) { show(index); });
    tabs_->setObjectName(QStringLiteral("debugTabs"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->addWidget(tabs_);
    show(0);
}

void SidechainDebugWindow::show(int index) {
    for (QWidget *host : hosts_) {
        while (QLayoutItem *item = host->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    QWidget *tab = nullptr;
    switch (index) {
    case 0: tab = new SidechainInfoTab(name_); break;
    case 1: tab = new SidechainProcessesTab; break;
    case 2: tab = new SidechainConsoleTab(name_); break;
    case 3: tab = new SidechainPeersTab; break;
    default: tab = new SidechainRPCMethodsTab; break;
    }
    hosts_[index]->layout()->addWidget(tab);
}
