#pragma once

#include <QWidget>

class InlineTabBar;
class SidechainConsoleTab;
class SidechainInfoTab;
class SidechainPeersTab;
class SidechainProcessesTab;
class SidechainRPCMethodsTab;

// The debug window's content: Information, Processes, Console, Peers and RPC
// Methods. Only the selected tab exists: switching closes the other (its
// timers stop) and coming back loads it again.
class SidechainDebugWindow : public QWidget {
    Q_OBJECT
public:
    explicit SidechainDebugWindow(QString name, QWidget *parent = nullptr);

    InlineTabBar *tabs() const { return tabs_; }
    // The open tab of that kind, or null.
    template <class Tab>
    Tab *tab() const {
        return findChild<Tab *>();
    }

private:
    void show(int index);

    QString name_;
    QList<QWidget *> hosts_;
    InlineTabBar *tabs_;
};
