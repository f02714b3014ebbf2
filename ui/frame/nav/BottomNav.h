#pragma once

#include "ui/frame/nav/BottomNavViewModel.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QPointer>
#include <functional>

class VeskTooltip;
class BottomNavBalance;
class ElectrumScanStatus;
class MainchainSyncStatus;
class MiningStatus;
class QHBoxLayout;
class UpdateIndicator;
class VeskSvgView;
class VeskTappable;
class VeskTextView;

// One chain's loader: its blocks over its headers as a bar (percentage
// inside, the heights in the tooltip), or its sync phase while one runs.
class ChainLoader : public QWidget {
    Q_OBJECT
public:
    ChainLoader(QString name, QWidget *parent = nullptr);
    void set(const SyncInfo &info);
    const QString &name() const { return name_; }
    // The mainchain's sync line, shown in place of the bar while a sync phase runs.
    MainchainSyncStatus *phaseStatus() const { return phase_; }
    QWidget *bar() const { return bar_; }

private:
    QString name_;
    QWidget *bar_;
    MainchainSyncStatus *phase_;
};

// The loaders of the chains still syncing, then the own chain's block count.
class ChainLoaders : public QWidget {
    Q_OBJECT
public:
    explicit ChainLoaders(BottomNavViewModel &model, QWidget *parent = nullptr);
    void refresh();
    QList<ChainLoader *> visibleLoaders() const;
    VeskTextView *blockCount() const { return blocks_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitWidth();

    BottomNavViewModel &model_;
    ChainLoader *mainchain_;
    QWidget *mainchainDot_;
    ChainLoader *enforcer_;
    QWidget *enforcerDot_;
    ChainLoader *additional_;
    QWidget *blocksDot_;
    VeskTextView *blocks_;
};

// The connection monitor: the health icon (red glows unless something is
// starting), the status line, the loaders and the update pill; a click opens
// "Daemon Status". Owns its view model and redraws in place when it notifies.
class BottomNavMonitor : public QWidget {
    Q_OBJECT
public:
    BottomNavMonitor(ConnectionMonitor connection, OpenLogsAction openLogs, std::function<void()> openDialog,
                     QWidget *parent = nullptr);
    BottomNavViewModel &model() const;
    VeskSvgView *icon() const { return icon_; }
    VeskTextView *statusText() const { return status_; }
    VeskTappable *area() const { return area_; }
    ChainLoaders *loaders() const { return loaders_; }
    bool glows() const;
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The area's tooltip: the status whole wherever the bar cuts it.
    void updateTip();
    QWidget *builder_ = nullptr;
    VeskTooltip *areaTip_ = nullptr;
    VeskSvgView *icon_ = nullptr;
    VeskTextView *status_ = nullptr;
    VeskTappable *area_ = nullptr;
    ChainLoaders *loaders_ = nullptr;
    bool compact_ = false;
};

// The status bar along the bottom of the main window, 36 px high: the
// balance at the left; the mining slot, the wallet scan and the connection
// monitor packed to the right, then the given end widgets.
class BottomNav : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 36;

    // Going back from an editor a daemon's settings opened: brings those
    // settings back and calls `leave`, which takes the editor away.
    using ReturnToSettings = std::function<void(const std::function<void()> &leave)>;
    // Opens an editor whose way back is `back`.
    using OpenEditor = std::function<void(ReturnToSettings back)>;

    struct Actions {
        OpenLogsAction openLogs;
        OpenEditor openBitcoinConf;
        OpenEditor openEnforcerConf;
        OpenEditor openSidechainConf;
    };

    BottomNav(ConnectionMonitor connection, Actions actions, QList<QWidget *> endWidgets = {},
              QWidget *parent = nullptr);

    BottomNavBalance *balance() const { return balance_; }
    BottomNavMonitor *monitor() const { return monitor_; }

    // Whether the state the bar shows is registered (the daemon clients, sync,
    // balances and prices); without it the home page leaves the bar out.
    static bool servicesReady();

    // "Daemon Status": one card per daemon, redrawn while it is open. An
    // editor opened from a card's settings goes back to those settings.
    static QCoro::Task<void> displayConnectionStatusDialog(QWidget *context, ConnectionMonitor connection,
                                                           Actions actions);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    ConnectionMonitor connection_;
    Actions actions_;
    BottomNavBalance *balance_;
    MiningStatus *mining_;
    ElectrumScanStatus *scan_;
    BottomNavMonitor *monitor_ = nullptr;
    UpdateIndicator *update_;
};
