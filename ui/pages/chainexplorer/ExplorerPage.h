#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QPointer>
#include <QWidget>

class ChainExplorerTab;
class TabRouter;

// The home page's block explorer tab. Its ticker mode, which the explorer's
// polling follows, is on only while the nearest tab router shows the
// "ExplorerRoute" tab (always on without a tab router above it).
class ExplorerPage : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerPage(QWidget *parent = nullptr);

    ChainExplorerTab *tab() const { return tab_; }

protected:
    bool event(QEvent *event) override;

private:
    void followRouter();
    void applyTicker();

    ChainExplorerTab *tab_;
    QPointer<TabRouter> router_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
