/*
 * Keeps one permanent, empty host widget per tab and fills only the selected one. The constructor
 * hands both hosts to the tab bar and ends by selecting tab 0, so a new page already holds a file
 * tab. Each later selection goes through selectTab(), which empties both hosts before building a
 * new tab, and fileTab() and processTab() find whatever it left there.
 */
#include "ui/pages/logs/LogPage.h"

#include "ui/pages/logs/FileLogsTab.h"
#include "ui/pages/logs/ProcessLogsTab.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

LogPage::LogPage(QString logPath, QString title, std::optional<BinaryType> binaryType, std::function<void()> onBack,
                 QWidget *parent)
    : QWidget(parent), logPath_(std::move(logPath)), title_(std::move(title)), binaryType_(binaryType),
      hasBack_(bool(onBack)) {
    setObjectName(QStringLiteral("logPage"));
    for (QWidget *&host : hosts_) {
        host = new QWidget;
        auto *l = new QVBoxLayout(host);
        l->setContentsMargins(0, 8, 0, 0);
    }
    QList<TabItem> items;
    items.append(TabItem(QStringLiteral("File Logs"), hosts_[0]));
    items.append(TabItem(QStringLiteral("Process Output"), hosts_[1]));
    tabs_ = new InlineTabBar(items, [this](int index) { selectTab(index); });
    tabs_->setObjectName(QStringLiteral("logTabs"));
    auto *col = new QVBoxLayout(this);
    // With an app bar the outer margin is zero so the bar reaches the edges, and the inner layout
    // below brings the 12 pixels back around the tabs.
    col->setContentsMargins(hasBack_ ? 0 : 12, hasBack_ ? 0 : 12, hasBack_ ? 0 : 12, hasBack_ ? 0 : 12);
    if (hasBack_) {
        col->addWidget(new VeskAppBar(VeskText::primary16(title_), std::move(onBack)));
        auto *inner = new QVBoxLayout;
        inner->setContentsMargins(12, 12, 12, 12);
        inner->addWidget(tabs_);
        col->addLayout(inner, 1);
    } else {
        col->addWidget(tabs_, 1);
    }
    selectTab(0);
}

void LogPage::selectTab(int index) {
    for (int i = 0; i < 2; ++i) {
        QLayout *layout = hosts_[i]->layout();
        // takeAt() only gives up the layout item; the widget is still the host's child, so both
        // are deleted here. Selecting the open tab again also rebuilds it.
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
    }
    QWidget *tab = index == 0 ? static_cast<QWidget *>(new FileLogsTab(logPath_, title_))
                              : static_cast<QWidget *>(new ProcessLogsTab(binaryType_, title_));
    hosts_[index]->layout()->addWidget(tab);
}

FileLogsTab *LogPage::fileTab() const { return hosts_[0]->findChild<FileLogsTab *>(); }
ProcessLogsTab *LogPage::processTab() const { return hosts_[1]->findChild<ProcessLogsTab *>(); }
